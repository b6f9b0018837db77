// The fast conversion (reader/fast_conversion.h) against the two roundings
// of convert_ordinary, over every scale it takes: seeded random digits, and
// digits whose exact value lies on or next to a binary64 midpoint or a tie
// of the rounding to extended, where a single rounding and the two differ.
// Where the host has the x87 unit, the independent reference conversion
// must agree too.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "extended/binary64.h"
#include "extended/wide.h"
#include "reader/conversion_paths.h"
#include "reader/fast_conversion.h"
#include "reference/reference.h"

namespace circles {
namespace {

namespace ref = circles::reference;

using Rng = std::mt19937_64;

constexpr std::uint64_t kDigitsLimit = 10000000000000000000ull;  // 10^19

std::uint64_t power_of_five(int k) {
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    return five;
}

int bit_length(U128 a) { return 128 - leading_zeros128(a); }

U128 shift_right128(U128 a, int count) {
    if (count >= 64) return {0, a.hi >> (count - 64)};
    if (count == 0) return a;
    return {a.hi >> count, (a.hi << (64 - count)) | (a.lo >> count)};
}

// A random odd integer of exactly `bits` bits (54: the odd part of a binary64
// midpoint; 65: of a tie of the rounding to extended).
U128 odd_of_bits(Rng& rng, int bits) {
    U128 odd{rng(), rng() | 1};
    odd = shift_right128(odd, 128 - bits);
    odd.lo |= 1;
    if (bits > 64) {
        odd.hi |= 1ull << (bits - 65);
    } else {
        odd.lo |= 1ull << (bits - 1);
    }
    return odd;
}

// floor(odd x 2^t x 10^-scale) for the t that gives it about `bits` bits
// (at most 62, so below 10^19): digits whose value times 10^scale is within
// 10^scale of odd x 2^t, a midpoint whatever t is.
std::uint64_t digits_near(U128 odd, int scale, int bits) {
    if (scale < 0) {
        // odd x 5^k, exactly: odd < 2^65 and 5^k < 2^63.
        const std::uint64_t five = power_of_five(-scale);
        U128 scaled = mul64(odd.lo, five);
        if (odd.hi != 0) scaled = add128(scaled, {five, 0});
        const int excess = bit_length(scaled) - bits;
        return excess >= 0 ? shift_right128(scaled, excess).lo : shift_left128(scaled, -excess).lo;
    }
    // odd x 2^t / 5^scale, by a 128-by-64-bit division with the divisor
    // normalised; shifting the dividend right first leaves the floor the same.
    const std::uint64_t five = power_of_five(scale);
    const int five_bits = 64 - std::countl_zero(five);
    const int t = bits + five_bits - bit_length(odd) - 1;
    const U128 dividend = t >= 0 ? shift_left128(odd, t) : shift_right128(odd, -t);
    const int normalise = std::countl_zero(five);
    const U128 shifted = shift_left128(dividend, normalise);
    return divide128by64(shifted.hi, shifted.lo, five << normalise).quotient;
}

// For scale >= 0, odd parts that are multiples of 5^scale, so that the
// digits land exactly on the midpoint or the tie; none where no such odd
// part of the width exists.
bool exact_odd_of_bits(Rng& rng, int scale, int bits, U128& odd) {
    if (scale == 0 && bits > 64) return false;
    const std::uint64_t five = power_of_five(scale);
    const int normalise = std::countl_zero(five);
    const U128 low = shift_left128({0, 1}, bits - 1 + normalise);  // 2^(bits-1), for dividing by 5^scale
    const std::uint64_t smallest = divide128by64(low.hi, low.lo, five << normalise).quotient + 1;
    const std::uint64_t cofactor = (smallest + rng() % (smallest / 2 + 1)) | 1;
    odd = mul64(cofactor, five);
    return bit_length(odd) == bits;
}

struct Tally {
    long checked = 0;
    long decided = 0;
    long declined = 0;
    long reference_checked = 0;
    int failed = 0;
};

void check_digits(std::uint64_t digits, int scale, bool negative, Tally& tally) {
    if (digits == 0 || digits >= kDigitsLimit) return;
    ++tally.checked;
    const double fixed = convert_ordinary(digits, scale, negative);
    const FastConversion fast = convert_ordinary_fast(digits, scale, negative);
    bool agree = true;
    if (fast.decided) {
        ++tally.decided;
        agree = binary64::bits_of(fast.value) == binary64::bits_of(fixed);
    } else {
        ++tally.declined;
    }
    if (ref::kReferenceAvailable) {
        ++tally.reference_checked;
        int count = 0;
        for (std::uint64_t rest = digits; rest != 0; rest /= 10) ++count;
        const ref::Decimal text{negative, ref::Decimal::Word::None, digits, count, count, scale};
        agree = agree && binary64::bits_of(ref::convert(text).value) == binary64::bits_of(fixed);
    }
    if (agree || ++tally.failed > 5) return;
    ADD_FAILURE() << (negative ? "-" : "") << digits << "e" << scale << ": fixed " << std::hexfloat << fixed
                  << ", fast " << fast.value;
}

TEST(FastConversion, EveryScaleAgainstBothRoundings) {
    Rng rng(0xFA57);
    Tally tally;
    for (int scale = -kLargestExactScale; scale <= kLargestExactScale; ++scale) {
        for (int i = 0; i < 3000; ++i) {
            // Random lengths: most typed numbers have few digits.
            const int length = 1 + static_cast<int>(rng() % 19);
            std::uint64_t limit = 1;
            for (int d = 0; d < length; ++d) limit *= 10;
            check_digits(1 + rng() % (limit - 1), scale, (i & 1) != 0, tally);
        }
        for (const int width : {54, 65}) {
            for (int i = 0; i < 400; ++i) {
                U128 odd = odd_of_bits(rng, width);
                if (scale >= 0 && (i & 1) != 0 && !exact_odd_of_bits(rng, scale, width, odd)) continue;
                const std::uint64_t centre = digits_near(odd, scale, 52 + static_cast<int>(rng() % 11));
                for (std::uint64_t offset = 0; offset <= 6; ++offset) {
                    check_digits(centre + offset - 3, scale, (offset & 1) != 0, tally);
                }
            }
        }
    }
    std::printf("fast conversion: %ld checked, %ld decided, %ld declined, %ld held to the x87 reference, %d failed\n",
                tally.checked, tally.decided, tally.declined, tally.reference_checked, tally.failed);
    if (!ref::kReferenceAvailable) std::printf("fast conversion: x87 reference skipped, no x87 long double here\n");
    EXPECT_EQ(tally.failed, 0);
    EXPECT_GT(tally.declined, 0);
}

// Each significand for a negative scale is the nearest to 2^127 / 5^m
// normalised: |M x D - 2^127| <= D / 2.
TEST(FastConversion, ReciprocalPowersAreNearest) {
    for (int magnitude = 1; magnitude <= kLargestExactScale; ++magnitude) {
        const std::uint64_t five = power_of_five(magnitude);
        const std::uint64_t normalised = five << std::countl_zero(five);
        const U128 product = mul64(kScaledPowersOfTen.power[kLargestExactScale - magnitude].significand, normalised);
        const U128 half_power{1ull << 63, 0};
        const U128 error = less128(product, half_power) ? sub128(half_power, product) : sub128(product, half_power);
        EXPECT_TRUE(error.hi == 0 && error.lo <= normalised / 2) << "10^-" << magnitude;
        const ScaledPowerOfTen exact = kScaledPowersOfTen.power[kLargestExactScale + magnitude];
        EXPECT_EQ(exact.significand, normalised) << "10^" << magnitude;
    }
}

}  // namespace
}  // namespace circles
