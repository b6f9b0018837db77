// The steps every extended operation is made of, as plain functions on
// unpacked finite values: the exact (or jammed) result of an operation,
// its one rounding to extended, and the rounding of an extended value to
// binary64.
//
// The operations on packed values (operations.h) are the special values
// and the faults, then these steps. The decimal conversion's ordinary path
// calls the exact results and their rounding directly (exact_product,
// exact_quotient_with, round_to_extended), and the classifier's path for
// inputs in range (classify/in_range_steps.h) the rounding, where no
// infinity, NaN, fault or range limit can arise, so each rounding of their
// evaluations is a visible call. The steps round to nearest, ties to even;
// those that return an Unpacked keep to the normal range of the target
// format, which their callers guarantee.
#pragma once

#include <cstdint>
#include <utility>

#include "extended/binary64.h"
#include "extended/internal.h"

namespace circles::step {

// An exact or jammed result before its rounding to the extended format:
// sign x {sig.hi . sig.lo} x 2^(exponent - bias - 63), bit 63 of sig.hi
// set, anything lost before jammed into the lowest bit of sig.lo. A zero
// result has sig 0 and exponent 0.
struct Unrounded {
    bool sign = false;
    int exponent = 0;
    U128 sig;
};

constexpr std::uint64_t kHalf = kExtendedIntegerBit;  // of sig.lo: the rounding position

constexpr Unrounded exactly(Unpacked a) { return {a.sign, a.exponent, {a.significand, 0}}; }

// Bitwise, not short-circuit: which magnitude is larger is data, and a
// branch on each comparison would be mispredicted as often as not.
constexpr bool magnitude_less(Unpacked a, Unpacked b) {
    return (a.exponent < b.exponent) | ((a.exponent == b.exponent) & (a.significand < b.significand));
}

// ---- exact results ------------------------------------------------------------

// |a| + |b| with the sign of a; both non-zero, a.exponent >= b.exponent.
inline Unrounded add_magnitudes(Unpacked a, Unpacked b) {
    CIRCLES_EXPECT(!is_zero(a) && !is_zero(b) && is_normalised(a) && is_normalised(b));
    CIRCLES_EXPECT(a.exponent >= b.exponent);
    const U128 big{a.significand, 0};
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 sum = add128(big, small);
    int exponent = a.exponent;
    if (less128(sum, big)) {  // carried out of bit 127: one more binade
        sum = shift_right_jam128(sum, 1);
        sum.hi |= kHalf;
        ++exponent;
    }
    return {a.sign, exponent, sum};
}

// |a| - |b| with the sign of a; |a| > |b| > 0. With an exponent difference
// of two or more the difference needs at most one bit of normalisation, so
// the jammed bit stays far below the rounding position.
inline Unrounded subtract_magnitudes(Unpacked a, Unpacked b) {
    CIRCLES_EXPECT(!is_zero(b) && is_normalised(a) && is_normalised(b) && magnitude_less(b, a));
    const U128 small = shift_right_jam128({b.significand, 0}, a.exponent - b.exponent);
    U128 difference = sub128({a.significand, 0}, small);
    const int shift = leading_zeros128(difference);
    difference = shift_left128(difference, shift);
    return {a.sign, a.exponent - shift, difference};
}

// a + b, zeros included. Under rounding to nearest an exact cancellation
// and the sum of zeros of opposite signs are +0.
inline Unrounded exact_sum(Unpacked a, Unpacked b) {
    if (is_zero(a)) return is_zero(b) ? exactly(unpacked_zero(a.sign && b.sign)) : exactly(b);
    if (is_zero(b)) return exactly(a);
    if (magnitude_less(a, b)) std::swap(a, b);
    if (a.sign == b.sign) return add_magnitudes(a, b);
    if (!magnitude_less(b, a)) return exactly(unpacked_zero(false));
    return subtract_magnitudes(a, b);
}

// x * y, both non-zero, normalised.
inline Unrounded exact_product(Unpacked x, Unpacked y) {
    CIRCLES_EXPECT(!is_zero(x) && !is_zero(y) && is_normalised(x) && is_normalised(y));
    // The product of two normalised significands lies in [2^126, 2^128).
    // One bit of normalisation when it lies below 2^127, by arithmetic:
    // which of the two it is depends on the data.
    const U128 product = mul64(x.significand, y.significand);
    const std::uint64_t low = 1 - (product.hi >> 63);
    const U128 normalised{(product.hi << low) | ((product.lo >> 63) & low), product.lo << low};
    return {x.sign != y.sign, x.exponent + y.exponent - kExtendedBias + 1 - static_cast<int>(low), normalised};
}

// x / y, both non-zero, normalised, its bits below the 64th jammed as
// rounding needs them. divide_significands is the 128-by-64-bit division
// of the significands, as a function of the dividend's two halves: a caller
// that knows the divisor in advance can pass a division by its reciprocal.
template <typename DivideSignificands>
inline Unrounded exact_quotient_with(Unpacked x, Unpacked y, DivideSignificands divide_significands) {
    CIRCLES_EXPECT(!is_zero(x) && !is_zero(y) && is_normalised(x) && is_normalised(y));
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
            below = kHalf | 1;
        } else if (high.remainder == complement) {
            below = kHalf;
        } else {
            below = 1;
        }
    }
    return {x.sign != y.sign, exponent, {high.quotient, below}};
}

inline Unrounded exact_quotient(Unpacked x, Unpacked y) {
    return exact_quotient_with(
        x, y, [&y](std::uint64_t hi, std::uint64_t lo) { return divide128by64(hi, lo, y.significand); });
}

// ---- rounding to extended -------------------------------------------------------

// Ties go to the even significand.
constexpr bool round_nearest_even_up(U128 sig) { return (sig.lo > kHalf) | ((sig.lo == kHalf) & ((sig.hi & 1) != 0)); }

// The rounding of a result whose exponent is in the normal range, or of a
// zero: to nearest, ties to even; a carry out of the significand moves on
// to the next binade, which may be the one beyond the format (round_pack
// in operations.h, the same rounding for every result, with gradual
// underflow and overflow, checks for that).
inline Unpacked round_to_extended(Unrounded value) {
    CIRCLES_EXPECT((value.exponent >= 1 && (value.sig.hi >> 63) != 0) || (value.sig == U128{} && value.exponent == 0));
    // Rounding up is a carry into the significand; one that runs out of it
    // (all ones) leaves 0, and the next binade begins at 2^63.
    const std::uint64_t up = round_nearest_even_up(value.sig);
    const std::uint64_t significand = value.sig.hi + up;
    const std::uint64_t carried = static_cast<std::uint64_t>((significand == 0) & (up != 0));
    return {value.sign, value.exponent + static_cast<int>(carried), significand | (carried << 63)};
}

// ---- binary64 ---------------------------------------------------------------------

// The bits below a 53-bit significand in a 64-bit one, and their half.
constexpr int kBelow = binary64::kBitsBelowInExtended;
constexpr std::uint64_t kRoundMask = (1ull << kBelow) - 1;
constexpr std::uint64_t kRoundHalf = 1ull << (kBelow - 1);

constexpr bool binary64_round_up(std::uint64_t sig, Rounding rounding) {
    const std::uint64_t round_bits = sig & kRoundMask;
    if (rounding == Rounding::TowardZero) return false;
    return (round_bits > kRoundHalf) | ((round_bits == kRoundHalf) & (((sig >> kBelow) & 1) != 0));
}

// The binary64 encoding, without the sign, of significand x 2^(exponent -
// bias - 63) rounded to 53 bits, for a binary64 exponent field of 1 or more
// (`field`). The hidden bit adds one to the field, hence field - 1; a carry
// out of the significand moves on to the next binade, possibly to the
// infinities' field.
constexpr std::uint64_t normal_binary64_bits(std::uint64_t significand, int field, Rounding rounding) {
    CIRCLES_EXPECT(field >= 1 && (significand >> 63) != 0);
    const std::uint64_t rounded = (significand >> kBelow) + binary64_round_up(significand, rounding);
    return (static_cast<std::uint64_t>(field - 1) << binary64::kFractionBits) + rounded;
}

// The binary64 exponent field of an unpacked value's binade.
constexpr int binary64_field(Unpacked x) { return x.exponent - kExtendedBias + binary64::kBias; }

// A finite binary64 value unpacked, exactly; subnormals are normalised.
constexpr Unpacked unpack_binary64(double value) {
    const std::uint64_t bits = binary64::bits_of(value);
    const bool sign = binary64::sign_of(bits);
    const int field = binary64::exponent_field(bits);
    const std::uint64_t fraction = binary64::fraction_of(bits);
    CIRCLES_EXPECT(field != binary64::kMaxExponentField);
    if (field != 0) return {sign, field - binary64::kBias + kExtendedBias, kExtendedIntegerBit | (fraction << kBelow)};
    if (fraction == 0) return unpacked_zero(sign);
    const int shift = leading_zeros64(fraction);
    // fraction x 2^lowest = (fraction << shift) x 2^(exponent - bias - 63)
    return {sign, kExtendedBias + 63 + binary64::kLowestUlpExponent - shift, fraction << shift};
}

}  // namespace circles::step
