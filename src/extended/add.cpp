#include "extended/internal.h"

namespace circles {

namespace {

// |a| + |b| with the sign of a; a.exponent >= b.exponent.
Extended add_magnitudes(Unpacked a, Unpacked b, FpFlags& flags) {
    const U128 big{a.significand, 0};
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 sum = add128(big, small);
    int exponent = a.exponent;
    if (less128(sum, big)) {  // carried out of bit 127: one more binade
        sum = shift_right_jam128(sum, 1);
        sum.hi |= 1ull << 63;
        ++exponent;
    }
    return round_pack_extended(a.sign, exponent, sum, flags);
}

// |a| - |b| with the sign of a; |a| > |b|. With an exponent difference of
// two or more the difference needs at most one bit of normalisation, so the
// jammed bit stays far below the rounding position.
Extended subtract_magnitudes(Unpacked a, Unpacked b, FpFlags& flags) {
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 difference = sub128({a.significand, 0}, small);
    const int shift = leading_zeros128(difference);
    difference = shift_left128(difference, shift);
    return round_pack_extended(a.sign, a.exponent - shift, difference, flags);
}

constexpr bool magnitude_less(Unpacked a, Unpacked b) {
    return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

}  // namespace

Extended ext_add(Extended a, Extended b, FpFlags& flags) {
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a)) {
        if (ext_is_infinity(b) && ext_sign(a) != ext_sign(b)) {
            raise_flag(flags, kFlagInvalid);
            return default_nan();
        }
        return a;
    }
    if (ext_is_infinity(b)) return b;
    if (ext_is_zero(a)) {
        // Under rounding to nearest, zeros of opposite signs sum to +0.
        return ext_is_zero(b) ? extended_zero(ext_sign(a) && ext_sign(b)) : b;
    }
    if (ext_is_zero(b)) return a;

    Unpacked x = unpack_finite(a), y = unpack_finite(b);
    if (magnitude_less(x, y)) {
        const Unpacked larger = y;
        y = x;
        x = larger;
    }
    if (x.sign == y.sign) return add_magnitudes(x, y, flags);
    if (!magnitude_less(y, x)) return extended_zero(false);  // exact cancellation
    return subtract_magnitudes(x, y, flags);
}

Extended ext_sub(Extended a, Extended b, FpFlags& flags) {
    return ext_add(a, ext_negate(b), flags);
}

}  // namespace circles
