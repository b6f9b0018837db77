// Every scale from 10^-40 to 10^40 through both paths of the decimal
// conversion: where both apply (|scale| <= 27) the ordinary path must give
// the general one's bits, and decimal_to_binary64 must take the path its
// scale selects. Digit strings at the edges: powers of two, five and ten,
// the largest 19-digit values, runs of nines and ones, and seeded random
// ones, of both signs.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "reader/conversion_paths.h"
#include "reader/decimal.h"

namespace circles {
namespace {

int digit_count(std::uint64_t digits) {
    int count = 0;
    for (; digits != 0; digits /= 10) ++count;
    return count;
}

std::vector<std::uint64_t> edge_digits() {
    std::vector<std::uint64_t> all = {1,
                                      9,
                                      10,
                                      99,
                                      5,
                                      25,
                                      9999999999999999999ull,
                                      9999999999999999998ull,
                                      1000000000000000000ull,
                                      1111111111111111111ull,
                                      9007199254740993ull,
                                      9007199254740991ull,
                                      4503599627370497ull,
                                      18446744073709551ull};
    for (std::uint64_t p = 2; p < 10000000000000000000ull / 2; p *= 2) all.push_back(p), all.push_back(p - 1);
    for (std::uint64_t p = 5; p < 10000000000000000000ull / 5; p *= 5) all.push_back(p), all.push_back(p + 1);
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 400; ++i) all.push_back(1 + random() % 9999999999999999999ull);
    return all;
}

TEST(ConversionSweep, EveryScaleThroughBothPaths) {
    long checked = 0, both_paths = 0;
    int failures = 0;
    for (int scale = -40; scale <= 40; ++scale) {
        for (const std::uint64_t digits : edge_digits()) {
            for (const bool negative : {false, true}) {
                const int count = digit_count(digits);
                // digits written as an integer with an exponent: the scale is the exponent.
                const DecimalText text{negative, NumberWord::None, digits, count, count, scale};
                const Conversion general = convert_far(text, scale);
                const Conversion chosen = decimal_to_binary64(text);
                bool agree = general.fault == chosen.fault &&
                             std::bit_cast<std::uint64_t>(general.value) == std::bit_cast<std::uint64_t>(chosen.value);
                if (scale >= -kLargestExactScale && scale <= kLargestExactScale) {
                    ++both_paths;
                    const double ordinary = convert_ordinary(digits, scale, negative);
                    agree = agree && general.fault == Fault::None &&
                            std::bit_cast<std::uint64_t>(ordinary) == std::bit_cast<std::uint64_t>(general.value);
                }
                ++checked;
                if (agree || ++failures > 5) continue;
                ADD_FAILURE() << (negative ? "-" : "") << digits << "e" << scale << ": general " << std::hexfloat
                              << general.value << ", chosen " << chosen.value;
            }
        }
    }
    std::printf("conversion sweep: %ld checked, %ld through both paths, %d failed\n", checked, both_paths, failures);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(both_paths, 0);
}

}  // namespace
}  // namespace circles
