#include "extended/internal.h"

namespace circles {

Extended ext_div(Extended a, Extended b, FpFlags& flags) {
    const bool sign = ext_sign(a) != ext_sign(b);
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a)) {
        if (ext_is_infinity(b)) {
            raise_flag(flags, kFlagInvalid);
            return default_nan();
        }
        return extended_infinity(sign);
    }
    if (ext_is_infinity(b)) return extended_zero(sign);
    if (ext_is_zero(b)) {
        if (ext_is_zero(a)) {
            raise_flag(flags, kFlagInvalid);
            return default_nan();
        }
        raise_flag(flags, kFlagDivideByZero);
        return extended_infinity(sign);
    }
    if (ext_is_zero(a)) return extended_zero(sign);

    const Unpacked x = unpack_finite(a), y = unpack_finite(b);
    // Scale the dividend so that the quotient lands in [2^63, 2^64); the
    // remainder, divided once more, supplies the bits below it.
    int exponent = x.exponent - y.exponent + kExtendedBias;
    Division64 high{};
    if (x.significand < y.significand) {
        high = divide128by64(x.significand, 0, y.significand);
        --exponent;
    } else {
        high = divide128by64(x.significand >> 1, x.significand << 63, y.significand);
    }
    const Division64 low = divide128by64(high.remainder, 0, y.significand);
    const U128 quotient{high.quotient, low.quotient | (low.remainder != 0)};
    return round_pack_extended(sign, exponent, quotient, flags);
}

}  // namespace circles
