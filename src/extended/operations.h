// The extended operations, inline.
//
// A run performs a few dozen of them, each a short sequence of integer
// steps; out of line, the calls, the packing of every result and the
// unpacking of every operand cost as much as the arithmetic. The classifier
// and the decimal conversion use these definitions directly, so that the
// compiler sees each evaluation whole. The functions of extended.h are the
// same definitions, out of line, for everyone else.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/internal.h"

namespace circles::op {

namespace detail {

constexpr std::uint64_t kHalf = 1ull << 63;

// Ties go to the even significand.
constexpr bool round_nearest_even_up(U128 sig) {
    return sig.lo > kHalf || (sig.lo == kHalf && (sig.hi & 1));
}

}  // namespace detail

// An exact or jammed result before its rounding to the extended format:
// sign x {sig.hi . sig.lo} x 2^(exponent - bias - 63), bit 63 of sig.hi set,
// anything lost before jammed into the lowest bit of sig.lo.
struct Unrounded {
    bool sign = false;
    int exponent = 0;
    U128 sig;
};

namespace detail {

// |a| + |b| with the sign of a; a.exponent >= b.exponent.
inline Unrounded add_magnitudes(Unpacked a, Unpacked b);

// |a| - |b| with the sign of a; |a| > |b|.
inline Unrounded subtract_magnitudes(Unpacked a, Unpacked b);

// a / b, both finite and non-zero. divide_with takes the 128-by-64-bit
// division of significands as a function of the dividend's two halves: a
// caller that knows the divisor in advance can pass a division by its
// reciprocal.
template <typename DivideSignificands>
inline Unrounded divide_with(Unpacked x, Unpacked y, DivideSignificands divide_significands);

inline Unrounded divide(Unpacked x, Unpacked y) {
    return divide_with(x, y, [&y](std::uint64_t hi, std::uint64_t lo) { return divide128by64(hi, lo, y.significand); });
}

constexpr bool magnitude_less(Unpacked a, Unpacked b) {
    return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

// The exact product of two finite non-zero operands, normalised.
inline Unrounded multiply(Unpacked x, Unpacked y) {
    // The product of two normalised significands lies in [2^126, 2^128).
    U128 product = mul64(x.significand, y.significand);
    int exponent = x.exponent + y.exponent - kExtendedBias + 1;
    if (!(product.hi >> 63)) {
        product = shift_left128(product, 1);
        --exponent;
    }
    return {x.sign != y.sign, exponent, product};
}

// Canonical encodings order by exponent field, then significand.
constexpr bool magnitude_less(Extended a, Extended b) {
    return ext_exponent_field(a) < ext_exponent_field(b) ||
           (ext_exponent_field(a) == ext_exponent_field(b) && a.significand < b.significand);
}

constexpr int kBinary64Bias = 1023;
constexpr int kBinary64MaxExponent = 0x7FF;
constexpr std::uint64_t kBinary64FractionMask = (1ull << 52) - 1;
constexpr std::uint64_t kBinary64Infinity = 0x7FF0000000000000ull;
constexpr std::uint64_t kBinary64MaxFinite = 0x7FEFFFFFFFFFFFFFull;
constexpr std::uint64_t kRoundMask = 0x7FF;  // the 11 bits below a 53-bit significand
constexpr std::uint64_t kRoundHalf = 0x400;

constexpr std::uint64_t shift_right_jam64(std::uint64_t a, int count) {
    if (count == 0) return a;
    if (count >= 64) return a != 0;
    return (a >> count) | ((a << (64 - count)) != 0);
}

constexpr bool round_up(std::uint64_t sig, Rounding rounding) {
    const std::uint64_t round_bits = sig & kRoundMask;
    if (rounding == Rounding::TowardZero) return false;
    return round_bits > kRoundHalf || (round_bits == kRoundHalf && ((sig >> 11) & 1));
}

// The binary64 encoding, without the sign, of significand x 2^(exponent -
// 1023 - 63) rounded to 53 bits, for an exponent field of 1 or more. The
// hidden bit adds one to the exponent field, hence exponent - 1; a carry
// out of the significand moves on to the next binade, possibly to 0x7FF.
constexpr std::uint64_t normal_binary64_bits(std::uint64_t significand, int exponent, Rounding rounding) {
    const std::uint64_t rounded = (significand >> 11) + round_up(significand, rounding);
    return (static_cast<std::uint64_t>(exponent - 1) << 52) + rounded;
}

inline double overflowed(std::uint64_t sign_bit, Rounding rounding, FpFlags& flags) {
    raise_flag(flags, kFlagOverflow);
    const std::uint64_t magnitude =
        rounding == Rounding::NearestEven ? kBinary64Infinity : kBinary64MaxFinite;
    return std::bit_cast<double>(sign_bit | magnitude);
}

}  // namespace detail

// The rounding of a result whose exponent is in the normal range: to
// nearest, ties to even; a carry out of the significand moves on to the
// next binade, which may be the one beyond the format.
inline Unpacked round_normal(Unrounded value) {
    U128 sig = value.sig;
    int exponent = value.exponent;
    if (detail::round_nearest_even_up(sig) && ++sig.hi == 0) {
        sig.hi = detail::kHalf;
        ++exponent;
    }
    return {value.sign, exponent, sig.hi};
}

// Rounds an Unrounded result to the extended format. Results beyond the
// range overflow to infinity; results below the normal range are
// denormalised and rounded once.
inline Extended round_pack(Unrounded value, FpFlags& flags) {
    if (value.exponent <= 0) {
        // Denormalise first, then round once; a carry out of the subnormal
        // significand lands on the smallest normal value.
        U128 sig = shift_right_jam128(value.sig, 1 - value.exponent);
        if (detail::round_nearest_even_up(sig)) ++sig.hi;
        return pack_extended(value.sign, static_cast<int>(sig.hi >> 63), sig.hi);
    }
    if (value.exponent < kExtendedMaxExponent) {
        const Unpacked rounded = round_normal(value);
        if (rounded.exponent < kExtendedMaxExponent) {
            return pack_extended(rounded.sign, rounded.exponent, rounded.significand);
        }
    }
    raise_flag(flags, kFlagOverflow);
    return extended_infinity(value.sign);
}

// ---- conversions --------------------------------------------------------------

// Every binary64 value, subnormals included, has an exact extended twin:
// the wider exponent range lets a subnormal be normalised.
inline Extended from_binary64(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool sign = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & detail::kBinary64FractionMask;
    if (field == 0x7FF) {
        if (fraction == 0) return extended_infinity(sign);
        return pack_extended(sign, kExtendedMaxExponent, (3ull << 62) | (fraction << 11));
    }
    if (field == 0) {
        if (fraction == 0) return extended_zero(sign);
        const int shift = leading_zeros64(fraction);
        // fraction x 2^-1074 = (fraction << shift) x 2^(exponent - bias - 63)
        return pack_extended(sign, kExtendedBias + 63 - 1074 - shift, fraction << shift);
    }
    return pack_extended(sign, field - detail::kBinary64Bias + kExtendedBias,
                         (1ull << 63) | (fraction << 11));
}

inline Extended from_u64(std::uint64_t value) {
    if (value == 0) return extended_zero(false);
    const int shift = leading_zeros64(value);
    return pack_extended(false, kExtendedBias + 63 - shift, value << shift);
}

// ---- arithmetic ---------------------------------------------------------------

inline Extended add(Extended a, Extended b, FpFlags& flags) {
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
    if (detail::magnitude_less(x, y)) {
        const Unpacked larger = y;
        y = x;
        x = larger;
    }
    if (x.sign == y.sign) return round_pack(detail::add_magnitudes(x, y), flags);
    if (!detail::magnitude_less(y, x)) return extended_zero(false);  // exact cancellation
    return round_pack(detail::subtract_magnitudes(x, y), flags);
}

inline Extended sub(Extended a, Extended b, FpFlags& flags) { return add(a, ext_negate(b), flags); }

inline Extended mul(Extended a, Extended b, FpFlags& flags) {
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

    return round_pack(detail::multiply(unpack_finite(a), unpack_finite(b)), flags);
}

inline Extended div(Extended a, Extended b, FpFlags& flags) {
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
    return round_pack(detail::divide(unpack_finite(a), unpack_finite(b)), flags);
}

// The quotient of two finite non-zero operands, its bits below the 64th
// jammed as rounding needs them.
template <typename DivideSignificands>
inline Unrounded detail::divide_with(Unpacked x, Unpacked y, DivideSignificands divide_significands) {
    // Scale the dividend so that the quotient lands in [2^63, 2^64).
    int exponent = x.exponent - y.exponent + kExtendedBias;
    Division64 high{};
    if (x.significand < y.significand) {
        high = divide_significands(x.significand, 0);
        --exponent;
    } else {
        high = divide_significands(x.significand >> 1, x.significand << 63);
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
            below = detail::kHalf | 1;
        } else if (high.remainder == complement) {
            below = detail::kHalf;
        } else {
            below = 1;
        }
    }
    return {x.sign != y.sign, exponent, {high.quotient, below}};
}

// ---- rounding to binary64 and comparison ----------------------------------------

inline double to_binary64(Extended a, Rounding rounding, FpFlags& flags) {
    using namespace detail;
    const std::uint64_t sign_bit = static_cast<std::uint64_t>(ext_sign(a)) << 63;
    if (ext_is_nan(a)) {
        const std::uint64_t payload = (a.significand << 1) >> 12;
        return std::bit_cast<double>(sign_bit | kBinary64Infinity | (1ull << 51) | payload);
    }
    if (ext_is_infinity(a)) return std::bit_cast<double>(sign_bit | kBinary64Infinity);
    if (ext_is_zero(a)) return std::bit_cast<double>(sign_bit);

    const Unpacked x = unpack_finite(a);
    const int exponent = x.exponent - kExtendedBias + kBinary64Bias;
    if (exponent >= kBinary64MaxExponent) return overflowed(sign_bit, rounding, flags);

    std::uint64_t bits = 0;
    if (exponent <= 0) {
        // Subnormal: denormalise, then round once. A carry out of the
        // fraction turns the result into the smallest normal value.
        const std::uint64_t sig = shift_right_jam64(x.significand, 1 - exponent);
        bits = (sig >> 11) + round_up(sig, rounding);
    } else {
        bits = normal_binary64_bits(x.significand, exponent, rounding);
        if ((bits >> 52) >= kBinary64MaxExponent) return overflowed(sign_bit, rounding, flags);
    }
    return std::bit_cast<double>(sign_bit | bits);
}

inline Ordering compare_binary64(Extended a, double b, FpFlags& flags) {
    const Extended other = from_binary64(b);
    if (ext_is_nan(a) || ext_is_nan(other)) {
        raise_flag(flags, kFlagInvalid);
        return Ordering::Unordered;
    }
    if (ext_is_zero(a) && ext_is_zero(other)) return Ordering::Equal;
    if (a == other) return Ordering::Equal;
    if (ext_sign(a) != ext_sign(other)) return ext_sign(a) ? Ordering::Less : Ordering::Greater;
    const bool below = detail::magnitude_less(a, other) != ext_sign(a);
    return below ? Ordering::Less : Ordering::Greater;
}

// ---- the steps of addition ------------------------------------------------------

inline Unrounded detail::add_magnitudes(Unpacked a, Unpacked b) {
    const U128 big{a.significand, 0};
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 sum = add128(big, small);
    int exponent = a.exponent;
    if (less128(sum, big)) {  // carried out of bit 127: one more binade
        sum = shift_right_jam128(sum, 1);
        sum.hi |= 1ull << 63;
        ++exponent;
    }
    return {a.sign, exponent, sum};
}

// With an exponent difference of two or more the difference needs at most
// one bit of normalisation, so the jammed bit stays far below the rounding
// position.
inline Unrounded detail::subtract_magnitudes(Unpacked a, Unpacked b) {
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 difference = sub128({a.significand, 0}, small);
    const int shift = leading_zeros128(difference);
    difference = shift_left128(difference, shift);
    return {a.sign, a.exponent - shift, difference};
}

}  // namespace circles::op
