// The evaluation's steps as the inputs in range meet them, without branches
// on the data.
//
// With every input zero or of magnitude in [2^-400, 2^401) (classify.cpp),
// the evaluation takes only three kinds of operand: binary64 inputs, whose
// sums and differences are rounded to extended; extended squares, which are
// never negative, so that their sum never cancels; and binary64 radius
// terms, squared. Each step below does what the general step of steps.h
// does on such operands, with selects where the general steps branch on
// magnitudes, signs, zeros and shift counts: on fresh pairs near a tie
// every one of those branches goes either way. in-range-steps.md proves
// each step gives the general step's bits.
//
// A zero result is unpacked as a zero (significand and exponent 0); its
// sign is left unspecified: the evaluation squares the centre differences,
// and only compares and tests for zero the radius terms.
#pragma once

#include <cstdint>

#include "extended/binary64.h"
#include "extended/internal.h"
#include "extended/steps.h"

namespace circles::in_range {

using step::Unrounded;

// `yes` or `no`, both already computed, for conditions that real data
// rarely changes (a zero, a shift of 64 bits or more): a compiler may make
// a branch of it, which the processor then predicts.
constexpr std::uint64_t select_word(bool condition, std::uint64_t yes, std::uint64_t no) {
    return condition ? yes : no;
}

constexpr int select_int(bool condition, int yes, int no) { return condition ? yes : no; }

// All ones when `condition` holds, for the conditions that go either way
// on fresh pairs near a tie (which operand is larger, a carry, the
// answer): masks leave no branch to mispredict.
constexpr std::uint64_t mask_of(bool condition) { return 0 - static_cast<std::uint64_t>(condition); }

constexpr std::uint64_t blend(std::uint64_t mask, std::uint64_t yes, std::uint64_t no) {
    return (yes & mask) | (no & ~mask);
}

template <typename Word>
constexpr void exchange_if(std::uint64_t mask, Word& a, Word& b) {
    const Word d = (a ^ b) & static_cast<Word>(mask);
    a ^= d;
    b ^= d;
}

// The window in which a sum of two binary64 values is exact: the larger
// operand's 53-bit significand at bits 74..126, so that a carry fits below
// bit 127 and a smaller operand up to kExactGap binades down keeps all of
// its bits.
constexpr int kWindowShift = 74;
constexpr int kExactGap = kWindowShift;
// From this exponent gap on, the smaller operand cannot move the sum
// rounded to extended off the larger one (in-range-steps.md).
constexpr int kNegligibleGap = 66;
static_assert(kNegligibleGap <= kExactGap + 1);

// {value, 0} shifted right by `count` (0 to 127), the bits shifted out
// jammed into the lowest bit.
constexpr U128 shift_right_jam_word(std::uint64_t value, int count) {
    CIRCLES_EXPECT(count >= 0 && count <= 127);
    const bool high = count >= 64;
    const int within = count & 63;
    const std::uint64_t kept = value >> within;
    const std::uint64_t below = (value << (63 - within)) << 1;  // the bits `kept` lost; 0 for a shift of 0
    return {select_word(high, 0, kept), select_word(high, kept | (below != 0), below)};
}

// A 128-bit value shifted left by `count` (0 to 127).
constexpr U128 shift_left(U128 value, int count) {
    CIRCLES_EXPECT(count >= 0 && count <= 127);
    const bool high = count >= 64;
    const int within = count & 63;
    const std::uint64_t lo = value.lo << within;
    const std::uint64_t hi = (value.hi << within) | ((value.lo >> (63 - within)) >> 1);
    return {select_word(high, lo, hi), select_word(high, 0, lo)};
}

constexpr int leading_zeros(U128 value) {
    return select_int(value.hi != 0, leading_zeros64(value.hi), 64 + leading_zeros64(value.lo));
}

// Gaps up to this many binades leave the exact sum of two binary64 values
// in one 64-bit word: 53 + 10 bits, and a carry.
constexpr int kWordGap = 10;

// The sum of two non-zero binary64 values, big >= small in magnitude, at
// most kWordGap binades apart: exact in one word, so the rounding to
// extended leaves it as it is.
inline Unpacked word_sum(std::uint64_t big, std::uint64_t small, std::uint64_t opposite) {
    const int small_field = binary64::exponent_field(small);
    const int gap = binary64::exponent_field(big) - small_field;
    CIRCLES_EXPECT(gap >= 0 && gap <= kWordGap && small_field != 0);
    const std::uint64_t small_sig = binary64::fraction_of(small) | binary64::kHiddenBit;
    const std::uint64_t big_sig = (binary64::fraction_of(big) | binary64::kHiddenBit) << gap;
    // In units of the smaller one's last place, 2^(field - bias - 52).
    const std::uint64_t exact = big_sig + ((small_sig ^ opposite) - opposite);
    const int zeros = leading_zeros64(exact);  // 64 for an exact cancellation
    const int exponent = small_field - binary64::kBias - 52 + kExtendedBias + 63 - zeros;
    return {binary64::sign_of(big), select_int(exact == 0, 0, exponent), exact << (zeros & 63)};
}

// The same for any two values in range or zero, in a 128-bit window.
inline Unpacked window_sum(std::uint64_t big, std::uint64_t small, std::uint64_t opposite) {
    auto significand = [](std::uint64_t bits) {
        return binary64::fraction_of(bits) | select_word(binary64::exponent_field(bits) != 0, binary64::kHiddenBit, 0);
    };
    const int big_field = binary64::exponent_field(big);
    const int gap = big_field - binary64::exponent_field(small);
    const bool negligible = gap >= kNegligibleGap;  // a zero `small` included
    const int shift = select_int(negligible, 0, gap);
    const std::uint64_t small_top = select_word(negligible, 0, significand(small)) << (kWindowShift - 64);

    // Both in the window, exactly: the smaller one shifted right by `shift`.
    const U128 big_window{significand(big) << (kWindowShift - 64), 0};
    const U128 small_window = shift_right_jam_word(small_top, shift);  // nothing to jam: shift <= kExactGap
    // Opposite signs subtract: the smaller magnitude's two's complement.
    const U128 added = add128(big_window, {small_window.hi ^ opposite, small_window.lo ^ opposite});
    const U128 sum = add128(added, {0, opposite & 1});

    const int zeros = leading_zeros(sum);
    const bool zero = zeros == 128;
    const U128 normalised = shift_left(sum, zeros & 127);
    // big = its significand x 2^(field - bias - 52), bit 0 of the window
    // 2^(field - bias - 52 - kWindowShift); normalised, the top 64 bits
    // carry the extended exponent below.
    const int exponent = big_field - binary64::kBias + kExtendedBias + (127 - kWindowShift - 52) - zeros;
    const Unrounded exact{binary64::sign_of(big), select_int(zero, 0, exponent), normalised};
    return step::round_to_extended(exact);
}

// a + b (b negated first when `negate_b`), rounded once to extended: the
// centre differences and the radius sum and difference. Both in range or
// zero.
inline Unpacked sum_to_extended(double a, double b, bool negate_b) {
    const std::uint64_t a_bits = binary64::bits_of(a);
    const std::uint64_t b_bits = binary64::bits_of(b) ^ (static_cast<std::uint64_t>(negate_b) << 63);
    // Finite binary64 magnitudes order as their encodings do.
    const std::uint64_t magnitude_mask = ~binary64::kSignBit;
    std::uint64_t big = a_bits, small = b_bits;
    exchange_if(mask_of((a_bits & magnitude_mask) < (b_bits & magnitude_mask)), big, small);
    const std::uint64_t opposite = 0 - ((big ^ small) >> 63);
    // Nearly always so for operands of one computation.
    const int small_field = binary64::exponent_field(small);
    if (binary64::exponent_field(big) - small_field <= kWordGap && small_field != 0) {
        return word_sum(big, small, opposite);
    }
    return window_sum(big, small, opposite);
}

// x * x rounded to extended, for x of either sign, zero included.
inline Unpacked square(Unpacked x) {
    const U128 product = mul64(x.significand, x.significand);
    // The product of a normalised significand lies in [2^126, 2^128): one
    // bit of normalisation when it lies below 2^127.
    const std::uint64_t low = 1 - (product.hi >> 63);
    const U128 normalised{(product.hi << low) | ((product.lo >> 63) & low), product.lo << low};
    const int exponent = 2 * x.exponent - kExtendedBias + 1 - static_cast<int>(low);
    const Unrounded exact{false, select_int(x.significand == 0, 0, exponent), normalised};
    return step::round_to_extended(exact);
}

// a + b rounded to extended, for a, b >= 0 (squares): no cancellation,
// at most a carry into one more binade.
inline Unpacked add_squares(Unpacked a, Unpacked b) {
    // Ordered by exponent alone: at equal exponents neither is shifted, and
    // the sum and its carry do not depend on the order.
    const std::uint64_t swap = mask_of(a.exponent < b.exponent);
    Unpacked big = a, small = b;
    exchange_if(swap, big.exponent, small.exponent);
    exchange_if(swap, big.significand, small.significand);
    // Squares of one computation nearly always lie less than 64 binades
    // apart, and then the shifted significand keeps all its bits in two
    // words. Beyond 127 binades the smaller one is all below the window,
    // jammed into its lowest bit as a shift of 127 leaves it.
    const int gap = big.exponent - small.exponent;
    const U128 aligned = gap < 64 ? U128{small.significand >> gap, (small.significand << (63 - gap)) << 1}
                                  : shift_right_jam_word(small.significand, select_int(gap > 127, 127, gap));
    const std::uint64_t high = big.significand + aligned.hi;
    const U128 sum{high, aligned.lo};
    // A carry out of bit 127 (the low word adds nothing to big's): one
    // binade more, the sum shifted right by one with the bit it loses
    // jammed.
    const bool carry = high < big.significand;
    const int c = static_cast<int>(carry);
    const std::uint64_t lo_shifted = (sum.hi << 63) | (sum.lo >> 1) | (sum.lo & 1);
    const U128 shifted{(sum.hi >> c) | (static_cast<std::uint64_t>(c) << 63),
                       sum.lo ^ ((sum.lo ^ lo_shifted) & mask_of(carry))};
    return step::round_to_extended({false, big.exponent + c, shifted});
}

// An extended value rounded to binary64, kept unpacked; zero or normal in
// binary64 (the inputs in range guarantee it).
inline Unpacked round_to_binary64(Unpacked x) {
    // A zero goes through the rounding as if it were 1, and is put back.
    const bool zero = x.significand == 0;
    const std::uint64_t bits = step::normal_binary64_bits(
        x.significand | kExtendedIntegerBit, select_int(zero, 1, step::binary64_field(x)), Rounding::NearestEven);
    const int field = binary64::exponent_field(bits);
    return {x.sign, select_int(zero, 0, field - binary64::kBias + kExtendedBias),
            select_word(zero, 0, kExtendedIntegerBit | (bits << step::kBelow))};
}

// The order of a against b, both >= 0: Less, Equal or Greater.
constexpr Ordering compare_magnitudes(Unpacked a, Unpacked b) {
    const int order = static_cast<int>(step::magnitude_less(b, a)) - static_cast<int>(step::magnitude_less(a, b));
    return static_cast<Ordering>(static_cast<int>(Ordering::Equal) + order);
}

}  // namespace circles::in_range
