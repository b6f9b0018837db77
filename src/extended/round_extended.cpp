#include "extended/internal.h"

namespace circles {

namespace {

constexpr std::uint64_t kHalf = 1ull << 63;

// Ties go to the even significand.
constexpr bool round_nearest_even_up(U128 sig) {
    return sig.lo > kHalf || (sig.lo == kHalf && (sig.hi & 1));
}

}  // namespace

Extended propagate_nan(Extended a, Extended b, FpFlags& flags) {
    if (is_signalling_nan(a) || is_signalling_nan(b)) raise_flag(flags, kFlagInvalid);
    const Extended nan = ext_is_nan(a) ? a : b;
    return {nan.sign_exponent, nan.significand | (1ull << 62)};
}

Extended round_pack_extended(bool sign, int exponent, U128 sig, FpFlags& flags) {
    if (exponent <= 0) {
        // Denormalise first, then round once; a carry out of the subnormal
        // significand lands on the smallest normal value.
        sig = shift_right_jam128(sig, 1 - exponent);
        if (round_nearest_even_up(sig)) ++sig.hi;
        return pack_extended(sign, static_cast<int>(sig.hi >> 63), sig.hi);
    }
    if (exponent >= kExtendedMaxExponent) {
        raise_flag(flags, kFlagOverflow);
        return extended_infinity(sign);
    }
    if (round_nearest_even_up(sig) && ++sig.hi == 0) {
        sig.hi = kHalf;
        if (++exponent == kExtendedMaxExponent) {
            raise_flag(flags, kFlagOverflow);
            return extended_infinity(sign);
        }
    }
    return pack_extended(sign, exponent, sig.hi);
}

}  // namespace circles
