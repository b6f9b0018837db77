// Every power of ten the reader uses, in the forms its paths need:
//
//   table                  holds                          used by
//   kIntegerPowersOfTen    10^0 to 10^19, exactly         the mantissa's digit
//                                                         words, the far path's
//                                                         10^(m mod 8)
//   kBinaryPowersOfTen     10^(8 x 2^i), i = 0 to 9, the  the far path's products
//                          extended values nearest them
//   kExactPowersOfTen      10^0 to 10^27 unpacked, exact, the ordinary path's
//                          with the reciprocal of each    exact product or quotient
//                          significand
//   kScaledPowersOfTen     10^-27 to 10^27 as 64-bit      the fast conversion's
//                          significands (negative scales  one product
//                          rounded, fast-path-bound.md)
//
// The exact and scaled ones are made at compile time from powers of five:
// 10^k = 5^k x 2^k, and 5^27 < 2^64.
#pragma once

#include <bit>
#include <cstdint>

#include "extended/extended.h"
#include "extended/internal.h"
#include "extended/wide.h"

namespace circles {

// The largest |scale| whose power of ten is exact in the extended format.
inline constexpr int kLargestExactScale = 27;

inline constexpr int kLargestU64PowerOfTen = 19;
inline constexpr std::uint64_t kIntegerPowersOfTen[kLargestU64PowerOfTen + 1] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// 10^(8 x 2^i) for i = 0 to 9, each the extended value nearest to it.
inline constexpr int kBinaryPowerCount = 10;
inline constexpr Extended kBinaryPowersOfTen[kBinaryPowerCount] = {
    {0x4019, 0xBEBC200000000000},  // 10^8, exact
    {0x4034, 0x8E1BC9BF04000000},  // 10^16, exact
    {0x4069, 0x9DC5ADA82B70B59E},  // 10^32
    {0x40D3, 0xC2781F49FFCFA6D5},  // 10^64
    {0x41A8, 0x93BA47C980E98CE0},  // 10^128
    {0x4351, 0xAA7EEBFB9DF9DE8E},  // 10^256
    {0x46A3, 0xE319A0AEA60E91C7},  // 10^512
    {0x4D48, 0xC976758681750C17},  // 10^1024
    {0x5A92, 0x9E8B3B5DC53D5DE5},  // 10^2048
    {0x7525, 0xC46052028A20979B},  // 10^4096
};

// 5^k for k <= 27, exactly.
constexpr std::uint64_t power_of_five(int k) {
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    return five;
}

// 10^k unpacked, and the reciprocal of its significand, so that dividing
// by it needs no hardware division.
struct ExactPower {
    Unpacked power;
    std::uint64_t reciprocal = 0;
};

constexpr ExactPower exact_power_of_ten(int k) {
    Unpacked power = unpack_u64(false, power_of_five(k));
    power.exponent += k;  // times 2^k
    return {power, reciprocal64(power.significand)};
}

struct ExactPowerTable {
    ExactPower power[kLargestExactScale + 1];  // by |scale|
};

inline constexpr ExactPowerTable kExactPowersOfTen = [] {
    ExactPowerTable table{};
    for (int k = 0; k <= kLargestExactScale; ++k) table.power[k] = exact_power_of_ten(k);
    return table;
}();

// 10^scale = significand x 2^exponent x (1 + e): e = 0 for scale >= 0, and
// |e| <= 2^-64 for scale < 0, whose significand is 2^127 / (5^-scale
// normalised) rounded to nearest. The significand has its top bit set.
struct ScaledPowerOfTen {
    std::uint64_t significand = 0;
    int exponent = 0;
};

constexpr ScaledPowerOfTen scaled_power_of_ten(int scale) {
    const int magnitude = scale < 0 ? -scale : scale;
    const std::uint64_t five = power_of_five(magnitude);
    const int shift = std::countl_zero(five);
    const std::uint64_t normalised = five << shift;  // 5^magnitude x 2^shift
    if (scale >= 0) return {normalised, magnitude - shift};
    // 10^-m = 2^-m x 2^shift / normalised = (2^127 / normalised) x 2^(shift - m - 127),
    // and 2^127 / normalised lies in (2^63, 2^64) for m >= 1.
    const Division64 reciprocal = divide128by64(1ull << 63, 0, normalised);
    const bool round_up = reciprocal.remainder >= normalised - reciprocal.remainder;
    return {reciprocal.quotient + (round_up ? 1 : 0), shift - magnitude - 127};
}

struct ScaledPowerTable {
    ScaledPowerOfTen power[2 * kLargestExactScale + 1];  // scale + kLargestExactScale
};

inline constexpr ScaledPowerTable kScaledPowersOfTen = [] {
    ScaledPowerTable table{};
    for (int scale = -kLargestExactScale; scale <= kLargestExactScale; ++scale) {
        table.power[scale + kLargestExactScale] = scaled_power_of_ten(scale);
    }
    return table;
}();

}  // namespace circles
