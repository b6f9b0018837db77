#include "extended/internal.h"

namespace circles {

Extended ext_mul(Extended a, Extended b, FpFlags& flags) {
    const bool sign = ext_sign(a) != ext_sign(b);
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a) || ext_is_infinity(b)) {
        if (ext_is_zero(a) || ext_is_zero(b)) {
            raise_flag(flags, kFlagInvalid);
            return default_nan();
        }
        return extended_infinity(sign);
    }
    if (ext_is_zero(a) || ext_is_zero(b)) return extended_zero(sign);

    const Unpacked x = unpack_finite(a), y = unpack_finite(b);
    // The product of two normalised significands lies in [2^126, 2^128).
    U128 product = mul64(x.significand, y.significand);
    int exponent = x.exponent + y.exponent - kExtendedBias + 1;
    if (!(product.hi >> 63)) {
        product = shift_left128(product, 1);
        --exponent;
    }
    return round_pack_extended(sign, exponent, product, flags);
}

}  // namespace circles
