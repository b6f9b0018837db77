// The extended operations, inline.
//
// A run performs a few dozen of them, each a short sequence of integer
// steps; out of line, the calls, the packing of every result and the
// unpacking of every operand cost as much as the arithmetic. The classifier
// and the decimal conversion use these definitions directly, so that the
// compiler sees each evaluation whole. The functions of extended.h are the
// same definitions, out of line, for everyone else.
//
// Each operation is its special values and faults, then the steps of
// steps.h, then round_pack: the one rounding routine every packed extended
// result goes through.
#pragma once

#include <cstdint>

#include "extended/binary64.h"
#include "extended/internal.h"
#include "extended/steps.h"

namespace circles::op {

using step::Unrounded;

// Rounds an Unrounded result to the extended format. Results beyond the
// range overflow to infinity; results below the normal range are
// denormalised and rounded once; a zero stays a zero of its sign.
inline Extended round_pack(Unrounded value, FpFlags& flags) {
    if (value.exponent <= 0) {
        // Denormalise first, then round once; a carry out of the subnormal
        // significand lands on the smallest normal value.
        U128 sig = shift_right_jam128(value.sig, 1 - value.exponent);
        if (step::round_nearest_even_up(sig)) ++sig.hi;
        return pack_extended(value.sign, static_cast<int>(sig.hi >> 63), sig.hi);
    }
    if (value.exponent < kExtendedMaxExponent) {
        const Unpacked rounded = step::round_to_extended(value);
        if (rounded.exponent < kExtendedMaxExponent) {
            return pack_extended(rounded.sign, rounded.exponent, rounded.significand);
        }
    }
    return overflowed(value.sign, flags);
}

// Canonical encodings order by exponent field, then significand.
constexpr bool magnitude_less(Extended a, Extended b) {
    return ext_exponent_field(a) < ext_exponent_field(b) ||
           (ext_exponent_field(a) == ext_exponent_field(b) && a.significand < b.significand);
}

// ---- conversions --------------------------------------------------------------

// Every binary64 value, subnormals included, has an exact extended twin:
// the wider exponent range lets a subnormal be normalised.
inline Extended from_binary64(double value) {
    const std::uint64_t bits = binary64::bits_of(value);
    const bool sign = binary64::sign_of(bits);
    if (binary64::exponent_field(bits) == binary64::kMaxExponentField) {
        const std::uint64_t fraction = binary64::fraction_of(bits);
        if (fraction == 0) return extended_infinity(sign);
        return pack_extended(sign, kExtendedMaxExponent,
                             kExtendedIntegerBit | kExtendedQuietBit | (fraction << binary64::kBitsBelowInExtended));
    }
    const Unpacked x = step::unpack_binary64(value);
    return pack_extended(x.sign, x.exponent, x.significand);
}

inline Extended from_u64(std::uint64_t value) {
    if (value == 0) return extended_zero(false);
    const Unpacked x = unpack_u64(false, value);
    return pack_extended(x.sign, x.exponent, x.significand);
}

// ---- arithmetic ---------------------------------------------------------------

inline Extended add(Extended a, Extended b, FpFlags& flags) {
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a)) {
        if (ext_is_infinity(b) && ext_sign(a) != ext_sign(b)) return invalid(flags);
        return a;
    }
    if (ext_is_infinity(b)) return b;
    return round_pack(step::exact_sum(unpack_finite(a), unpack_finite(b)), flags);
}

inline Extended sub(Extended a, Extended b, FpFlags& flags) { return add(a, ext_negate(b), flags); }

inline Extended mul(Extended a, Extended b, FpFlags& flags) {
    const bool sign = ext_sign(a) != ext_sign(b);
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a) || ext_is_infinity(b)) {
        if (ext_is_zero(a) || ext_is_zero(b)) return invalid(flags);
        return extended_infinity(sign);
    }
    if (ext_is_zero(a) || ext_is_zero(b)) return extended_zero(sign);
    return round_pack(step::exact_product(unpack_finite(a), unpack_finite(b)), flags);
}

inline Extended div(Extended a, Extended b, FpFlags& flags) {
    const bool sign = ext_sign(a) != ext_sign(b);
    if (ext_is_nan(a) || ext_is_nan(b)) return propagate_nan(a, b, flags);
    if (ext_is_infinity(a)) {
        if (ext_is_infinity(b)) return invalid(flags);
        return extended_infinity(sign);
    }
    if (ext_is_infinity(b)) return extended_zero(sign);
    if (ext_is_zero(b)) {
        if (ext_is_zero(a)) return invalid(flags);
        return divided_by_zero(sign, flags);
    }
    if (ext_is_zero(a)) return extended_zero(sign);
    return round_pack(step::exact_quotient(unpack_finite(a), unpack_finite(b)), flags);
}

// ---- rounding to binary64 and comparison ----------------------------------------

// A finite value beyond the binary64 range: the overflow flag, and
// infinity to nearest or the largest finite value toward zero.
inline double binary64_overflowed(std::uint64_t sign_bit, Rounding rounding, FpFlags& flags) {
    raise_flag(flags, kFlagOverflow);
    const std::uint64_t magnitude = rounding == Rounding::NearestEven ? binary64::kInfinity : binary64::kMaxFinite;
    return binary64::from_bits(sign_bit | magnitude);
}

inline double to_binary64(Extended a, Rounding rounding, FpFlags& flags) {
    const std::uint64_t sign_bit = ext_sign(a) ? binary64::kSignBit : 0;
    if (ext_is_nan(a)) {
        const std::uint64_t payload = (a.significand << 1) >> (binary64::kBitsBelowInExtended + 1);
        return binary64::from_bits(sign_bit | binary64::kInfinity | binary64::kQuietBit | payload);
    }
    if (ext_is_infinity(a)) return binary64::from_bits(sign_bit | binary64::kInfinity);
    if (ext_is_zero(a)) return binary64::from_bits(sign_bit);

    const Unpacked x = unpack_finite(a);
    const int field = step::binary64_field(x);
    if (field >= binary64::kMaxExponentField) return binary64_overflowed(sign_bit, rounding, flags);

    std::uint64_t bits = 0;
    if (field <= 0) {
        // Subnormal: denormalise, then round once. A carry out of the
        // fraction turns the result into the smallest normal value.
        const std::uint64_t sig = shift_right_jam64(x.significand, 1 - field);
        bits = (sig >> binary64::kBitsBelowInExtended) + step::binary64_round_up(sig, rounding);
    } else {
        bits = step::normal_binary64_bits(x.significand, field, rounding);
        if (binary64::exponent_field(bits) >= binary64::kMaxExponentField) {
            return binary64_overflowed(sign_bit, rounding, flags);
        }
    }
    return binary64::from_bits(sign_bit | bits);
}

inline Ordering compare_binary64(Extended a, double b, FpFlags& flags) {
    const Extended other = from_binary64(b);
    if (ext_is_nan(a) || ext_is_nan(other)) {
        invalid(flags);
        return Ordering::Unordered;
    }
    if (ext_is_zero(a) && ext_is_zero(other)) return Ordering::Equal;
    if (a == other) return Ordering::Equal;
    if (ext_sign(a) != ext_sign(other)) return ext_sign(a) ? Ordering::Less : Ordering::Greater;
    const bool below = magnitude_less(a, other) != ext_sign(a);
    return below ? Ordering::Less : Ordering::Greater;
}

}  // namespace circles::op
