/*
 * Checks each powers-of-ten table entry against an exact computation: power_of_ten builds
 * 10^(8·2^i) as a big integer, nearest_extended rounds it to a 64-bit significand with ties to
 * even, and the test compares both encoding fields.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "reader/powers_of_ten.h"

namespace circles {
namespace {

// 10^k as little-endian 32-bit limbs.
std::vector<std::uint32_t> power_of_ten(int k) {
    std::vector<std::uint32_t> limbs{1};
    for (int i = 0; i < k; ++i) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            // The product stays below 10·2^32 plus 10, so it fits in 64 bits and the carry stays
            // below 10.
            const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    return limbs;
}

bool bit(const std::vector<std::uint32_t>& limbs, int index) { return (limbs[index / 32] >> (index % 32)) & 1; }

// The nearest value with a 64-bit significand, ties to even, as an
// extended encoding.
Extended nearest_extended(const std::vector<std::uint32_t>& limbs) {
    // The last limb is never zero, since a limb is pushed only for a nonzero carry.
    int top = static_cast<int>(limbs.size()) * 32 - 1;
    while (!bit(limbs, top)) --top;
    std::uint64_t significand = 0;
    for (int i = 0; i < 64; ++i) {
        const int index = top - i;
        // Indexes below 0 read as zero, for values under 64 bits such as 10^8.
        significand = (significand << 1) | (index >= 0 && bit(limbs, index));
    }
    int exponent = top;
    const int round_index = top - 64;
    // Round up when the next bit is set and a lower bit is set or the significand is odd.
    if (round_index >= 0 && bit(limbs, round_index)) {
        bool sticky = false;
        for (int i = 0; i < round_index; ++i) sticky = sticky || bit(limbs, i);
        if (sticky || (significand & 1)) {
            // All ones carry out to 2^63 with the exponent one higher.
            if (++significand == 0) {
                significand = 1ull << 63;
                ++exponent;
            }
        }
    }
    return {static_cast<std::uint16_t>(exponent + kExtendedBias), significand};
}

TEST(PowersOfTen, TableHoldsTheNearestExtendedValues) {
    for (int i = 0; i < kBinaryPowerCount; ++i) {
        const Extended expected = nearest_extended(power_of_ten(8 << i));
        EXPECT_EQ(kBinaryPowersOfTen[i].sign_exponent, expected.sign_exponent) << "10^" << (8 << i);
        EXPECT_EQ(kBinaryPowersOfTen[i].significand, expected.significand) << "10^" << (8 << i);
    }
}

}  // namespace
}  // namespace circles
