// Fresh inputs: sets of 131072 distinct pairs or lines, generated once with
// a fixed seed and then timed in order, so that no branch predictor or
// cache learns them the way it learns a small replayed set. Real input, a
// batch of many lines, looks like this to the processor.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench_inputs.h"

namespace circles::bench {

inline constexpr std::size_t kFreshCount = 131072;  // a power of two

enum class PairMix : int {
    Typical,      // short decimals, the four answers in random order
    Spread,       // magnitudes spread over 1e-100..1e100
    NearTangent,  // touching in decimal arithmetic: the roundings decide
};

inline const char* mix_name(PairMix mix) {
    switch (mix) {
        case PairMix::Typical: return "typical";
        case PairMix::Spread: return "spread";
        case PairMix::NearTangent: return "near-tangent";
    }
    return "";
}

// units x 10^exponent, correctly rounded, for |exponent| <= 22 (10^|e| is
// exact in binary64, so one division or product rounds once).
inline double decimal(std::int64_t units, int exponent) {
    static const double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double u = static_cast<double>(units);
    return exponent < 0 ? u / kPowers[-exponent] : u * kPowers[exponent];
}

inline std::int64_t signed_below(Sequence& random, std::int64_t limit) {
    return static_cast<std::int64_t>(random.next() % static_cast<std::uint64_t>(2 * limit + 1)) - limit;
}

// The shapes of mixed_circle_pairs (three decimal places, each answer a
// quarter of the time), the answer drawn at random for every pair.
inline CirclePair typical_pair(Sequence& random) {
    return aimed_pair(random, [&random] { return random.next() % 4; });
}

inline CirclePair spread_pair(Sequence& random) {
    auto value = [&](bool positive) {
        const double magnitude = std::pow(10.0, 200 * random.unit() - 100);
        return positive || (random.next() & 1) ? magnitude : -magnitude;
    };
    return {{value(false), value(false), value(true)}, {value(false), value(false), value(true)}};
}

// A Pythagorean triple (a, b, c) scaled by k x 10^e: centres a and b apart
// on the axes, radii whose sum or difference is c, all short decimals.
inline CirclePair near_tangent_pair(Sequence& random) {
    static const int kTriples[][3] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {7, 24, 25}, {20, 21, 29}, {9, 40, 41}};
    const auto& t = kTriples[random.next() % 6];
    const std::int64_t k = 1 + static_cast<std::int64_t>(random.next() % 999);
    const int e = -6 + static_cast<int>(random.next() % 10);
    const std::int64_t x0 = signed_below(random, 1000000), y0 = signed_below(random, 1000000);
    const std::int64_t r2 = static_cast<std::int64_t>(random.next() % 10000);
    const std::int64_t r1 = (random.next() & 1) ? r2 + t[2] * k : t[2] * k - r2;
    const std::int64_t sx = (random.next() & 1) ? 1 : -1, sy = (random.next() & 1) ? 1 : -1;
    CirclePair pair{{decimal(x0, e), decimal(y0, e), decimal(r1, e)},
                    {decimal(x0 + sx * t[0] * k, e), decimal(y0 + sy * t[1] * k, e), decimal(r2, e)}};
    if (random.next() & 1) std::swap(pair.first, pair.second);
    return pair;
}

inline std::vector<CirclePair> fresh_pairs(PairMix mix) {
    Sequence random(20261212 + static_cast<std::uint64_t>(mix));
    std::vector<CirclePair> pairs;
    pairs.reserve(kFreshCount);
    for (std::size_t i = 0; i < kFreshCount; ++i) {
        pairs.push_back(mix == PairMix::Typical  ? typical_pair(random)
                        : mix == PairMix::Spread ? spread_pair(random)
                                                 : near_tangent_pair(random));
    }
    return pairs;
}

enum class LineMix : int {
    Typical,     // short decimals, as in kTypicalLines
    LongDigits,  // 12 to 25 digits, some with exponents
};

inline void append_number(std::string& line, Sequence& random, LineMix mix) {
    if (random.next() % 4 == 0) line += '-';
    if (mix == LineMix::Typical) {
        line += std::to_string(random.next() % 1000);
        if (random.next() % 3 != 0) {
            line += '.';
            line += std::to_string(random.next() % 1000);
        }
        return;
    }
    const int digits = 12 + static_cast<int>(random.next() % 14);
    const int point = 1 + static_cast<int>(random.next() % 6);
    for (int i = 0; i < digits; ++i) {
        if (i == point) line += '.';
        line += static_cast<char>('0' + (i == 0 ? 1 + random.next() % 9 : random.next() % 10));
    }
    if (random.next() % 3 == 0) {
        line += 'e';
        line += std::to_string(static_cast<int>(random.next() % 61) - 30);
    }
}

// Lines of six numbers, each line its own string in one contiguous store.
struct FreshLines {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // offset, length
};

inline FreshLines fresh_lines(LineMix mix) {
    Sequence random(20261213 + static_cast<std::uint64_t>(mix));
    FreshLines result;
    result.lines.reserve(kFreshCount);
    for (std::size_t i = 0; i < kFreshCount; ++i) {
        const std::size_t start = result.text.size();
        for (int n = 0; n < 6; ++n) {
            append_number(result.text, random, mix);
            result.text += n == 5 ? '\n' : ' ';
        }
        result.lines.emplace_back(start, result.text.size() - start);
    }
    return result;
}

}  // namespace circles::bench
