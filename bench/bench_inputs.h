// The inputs the benchmarks time: what callers typically send, and a mix of
// circle pairs that reaches every answer.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "circles/classify.h"

namespace circles::bench {

// Six numbers as people and programs write them: integers, short decimal
// fractions, signs, the odd exponent. One line is one run of the program.
inline constexpr std::array<std::string_view, 16> kTypicalLines = {
    "0 0 2 2 0 1\n",
    "1.5 -2.25 3 0.75 4.125 1.25\n",
    "12.5 7.75 3.2 -4.6 10.1 2.9\n",
    "-0.001 3.14159 2.71828 0.5 -1.5 0.25\n",
    "100 200 50 130 240 20\n",
    "0.1 0.2 0.3 0.4 0.5 0.6\n",
    "-17.25 42 8 -15 40.5 1e1\n",
    "3 4 5 0 0 10\n",
    "250.125 -99.875 12.5 248 -101 3.75\n",
    "6.02e2 1.5e-3 7 -3.25 0.0625 9.5\n",
    "-1 -1 1 1 1 1\r\n",
    "0.333 0.667 0.5 1.25 -0.75 2\n",
    "1024 768 300 900 700 120\n",
    "-45.5 12.25 6.5 -40 15 2.25\n",
    "7.125 -3.5 0.875 7 -3.375 0.5\n",
    "2.5 2.5 1.4142 4 4 0.7071\n",
};

// SplitMix64: a fixed sequence on every platform, so that every run times
// the same pairs.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

private:
    std::uint64_t state_;
};

// Decimal inputs with three places, as a reader would produce them.
inline double three_places(double value) { return std::round(value * 1000.0) / 1000.0; }

struct CirclePair {
    Circle first;
    Circle second;
};

// One pair with three decimal places, aimed at the answer `pick_answer()`
// gives (0: the first enclosing the second, 1: the second enclosing the
// first, 2: crossing, 3: apart). It is called after the centre and radii are
// drawn, so that a caller drawing it at random keeps one order of draws.
// Rounding the centres to three places moves a few near the boundaries to
// another answer, which is as it should be.
template <typename PickAnswer>
CirclePair aimed_pair(Sequence& random, PickAnswer pick_answer) {
    const double x1 = three_places(200 * random.unit() - 100);
    const double y1 = three_places(200 * random.unit() - 100);
    double r1 = three_places(1 + 49 * random.unit());
    double r2 = three_places(r1 * (0.1 + 0.8 * random.unit()));
    double distance = 0;
    switch (pick_answer()) {
        case 0: distance = (r1 - r2) * 0.95 * random.unit(); break;
        case 1:
            distance = (r1 - r2) * 0.95 * random.unit();
            std::swap(r1, r2);
            break;
        case 2: distance = (r1 - r2) + (2 * r2) * (0.05 + 0.9 * random.unit()); break;
        default: distance = (r1 + r2) * (1.05 + random.unit()); break;
    }
    const double angle = 6.283185307179586 * random.unit();
    return {{x1, y1, r1},
            {three_places(x1 + distance * std::cos(angle)), three_places(y1 + distance * std::sin(angle)), r2}};
}

// `count` pairs, a quarter aimed at each answer, in turn.
inline std::vector<CirclePair> mixed_circle_pairs(std::size_t count) {
    Sequence random(20240607);
    std::vector<CirclePair> pairs;
    pairs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) pairs.push_back(aimed_pair(random, [i] { return i % 4; }));
    return pairs;
}

}  // namespace circles::bench
