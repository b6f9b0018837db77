#include "extended/internal.h"

namespace circles {

namespace {

constexpr std::uint64_t kHalfUlp = 1ull << 63;  // half a unit of the quotient's last place

}  // namespace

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
    // Scale the dividend so that the quotient lands in [2^63, 2^64).
    int exponent = x.exponent - y.exponent + kExtendedBias;
    Division64 high{};
    if (x.significand < y.significand) {
        high = divide128by64(x.significand, 0, y.significand);
        --exponent;
    } else {
        high = divide128by64(x.significand >> 1, x.significand << 63, y.significand);
    }
    // Rounding looks at the bits below the quotient only as more than, less
    // than or exactly a half, and as zero or not, even after denormalising,
    // which shifts them right and jams them. The remainder r tells all of
    // that without dividing it once more: the rest is a half when 2r = y,
    // above a half when 2r > y, and zero when r = 0.
    std::uint64_t below = 0;
    if (high.remainder != 0) {
        const std::uint64_t complement = y.significand - high.remainder;  // 2r vs y without overflow
        if (high.remainder > complement) {
            below = kHalfUlp | 1;
        } else if (high.remainder == complement) {
            below = kHalfUlp;
        } else {
            below = 1;
        }
    }
    const U128 quotient{high.quotient, below};
    return round_pack_extended(sign, exponent, quotient, flags);
}

}  // namespace circles
