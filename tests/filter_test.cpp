// The binary64 filter against the exact evaluation: pairs built to push the
// filter's rounding errors toward its bound, a pair that a margin of
// 3 x 2^-53 gets wrong, the edges of its safe range, and a check that its
// arithmetic is not fused into multiply-adds on this target.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "circles/classify.h"
#include "classify/filter.h"
#include "classify/paths.h"

namespace circles {
namespace {

constexpr double kUnit = 0x1p-53;  // half an ulp of 1: the unit of the bound

bool enclosed(CircleRelation r) {
    return r == CircleRelation::FirstEnclosesSecond || r == CircleRelation::SecondEnclosesFirst;
}

// How far the filter's own comparison of binary64 terms went the wrong way,
// in units of 2^-53 x (the two terms' sum): 0 when the sign of each
// difference the exact evaluation decided by agrees with the exact answer.
// A margin must exceed this for the filter to be right on the pair.
double realised_error(const Circle& first, const Circle& second) {
    const Classification exact = classify_exact(first, second);
    if (exact.fault != Fault::None) return 0;
    const FilterTerms t = filter_terms(first, second);
    const double containment = (t.p - t.q) / (t.p + t.q) / kUnit;
    if (enclosed(exact.relation)) return containment < 0 ? -containment : 0;
    if (containment > 0) return containment;
    const double crossing = (t.s - t.q) / (t.s + t.q) / kUnit;
    if (exact.relation == CircleRelation::Crossing) return crossing < 0 ? -crossing : 0;
    return crossing > 0 ? crossing : 0;
}

// A pair near a tie where every rounding the filter can make goes against
// the exact evaluation's. The radii differ by just over half an ulp of r1,
// so r1 - r2 lands beside a binary64 midpoint: rounded once (the filter) it
// goes up, rounded to extended and then to binary64 (the exact evaluation)
// it goes to the midpoint and then down to r1, 4 x 2^-53 apart in the
// square (with r2 of the other sign, the same happens to r1 + r2). The
// centre difference x1 - x2 is itself a binary64 midpoint that
// the filter rounds down, 2 x 2^-53 in the square; y1 - y2 then moves the
// squared distance across the tie in small steps, where the remaining
// roundings of squares and sums fall either way.
struct AdversarialPairs {
    std::mt19937_64 random{20261212};

    template <typename Visit>
    void each(int configurations, Visit visit) {
        for (int i = 0; i < configurations; ++i) {
            const int e = static_cast<int>(random() % 200) - 100;
            // An even significand near the bottom of its binade: the
            // relative size of half an ulp is largest there.
            const double r1 = std::ldexp(1.0 + static_cast<double>(2 * (random() % (1ull << 40))) * 0x1p-52, e);
            const double half_ulp = std::ldexp(1.0, e - 53);
            // Odd configurations aim at the radius sum instead of the difference.
            const double sign = (i & 1) ? 1 : -1;
            const double r2 = sign * half_ulp * (1 + std::ldexp(1.0, -12 - static_cast<int>(random() % 20)));
            const double x2 = -std::ldexp(1.0, e - 1);
            const int below = static_cast<int>(random() % 4);
            const double x1 = (r1 + x2) - 2 * half_ulp * below + ((random() & 1) ? half_ulp : -half_ulp);
            const double y_step = std::sqrt(2 * r1 * half_ulp) / 32;
            for (int k = 0; k <= 128; ++k) visit(Circle{x1, y_step * k, r1}, Circle{x2, 0, r2});
        }
    }
};

void expect_filter_agrees(const Circle& first, const Circle& second, int& failures) {
    const FilterVerdict verdict = filter_relation(first, second);
    if (!verdict.decided) return;
    const Classification exact = classify_exact(first, second);
    if (exact.fault == Fault::None && exact.relation == verdict.relation) return;
    if (++failures > 5) return;
    ADD_FAILURE() << std::hexfloat << "filter decides " << static_cast<int>(verdict.relation) << ", exact "
                  << static_cast<int>(exact.relation) << " fault " << static_cast<int>(exact.fault) << " for "
                  << first.x << ' ' << first.y << ' ' << first.r << ' ' << second.x << ' ' << second.y << ' '
                  << second.r;
}

TEST(Filter, AdversarialPairsNearTheBound) {
    AdversarialPairs pairs;
    long checked = 0, decided = 0;
    int failures = 0;
    double worst = 0;
    pairs.each(4000, [&](const Circle& first, const Circle& second) {
        ++checked;
        decided += filter_relation(first, second).decided;
        expect_filter_agrees(first, second, failures);
        worst = std::fmax(worst, realised_error(first, second));
    });
    std::printf(
        "adversarial pairs: %ld checked, %ld decided by the filter, %ld left to the exact evaluation, "
        "worst realised error %.4f x 2^-53, margin %.1f x 2^-53\n",
        checked, decided, checked - decided, worst, kFilterMargin / kUnit);
    EXPECT_EQ(failures, 0);
    // The generator must reach beyond what a margin of 3 x 2^-53 covers,
    // or it is not testing the margin.
    EXPECT_GT(worst, 3.0);
    EXPECT_LT(worst, kFilterMargin / kUnit);
}

// Found by the generator above: r1 - r2 is rounded up by the filter and
// down by the two roundings of the exact evaluation, x1 - x2 the other way.
// With a margin of 3 x 2^-53 the filter would call the pair enclosed; the
// exact evaluation says apart.
TEST(Filter, AMarginOfThreeUnitsIsWrong) {
    const Circle first{0x1.0000b2e06fa15p-63, 0x1.c0004e422a00ep-88, 0x1.0000597037d0cp-62};
    const Circle second{-0x1p-63, 0, -0x1.00004p-115};
    const Classification exact = classify_exact(first, second);
    ASSERT_EQ(exact.fault, Fault::None);
    EXPECT_EQ(exact.relation, CircleRelation::Apart);
    EXPECT_GT(realised_error(first, second), 3.0);

    const FilterVerdict narrow = filter_relation_with_margin(first, second, 3 * kUnit);
    EXPECT_TRUE(narrow.decided);
    EXPECT_EQ(narrow.relation, CircleRelation::FirstEnclosesSecond);

    EXPECT_FALSE(filter_relation(first, second).decided);
    EXPECT_EQ(classify_circles(first, second).relation, CircleRelation::Apart);
}

// The safe range of the filter's squared distance is [2^-960, 2^1020).
// At each edge, a pair the margin decides easily, just inside and just
// outside; outside, the exact evaluation answers, faults included.
TEST(Filter, SafeRangeEdges) {
    struct Edge {
        double x1;
        bool decided;
    };
    const double low = 0x1p-480, high = 0x1p510;  // squares: 2^-960, 2^1020
    const Edge edges[] = {
        {low, true},
        {std::nextafter(low, 0.0), false},
        {std::nextafter(high, 0.0), true},
        {high, false},
    };
    int checked = 0;
    for (const Edge& edge : edges) {
        // Radii 4 and 1 times the distance: enclosed; 0.25 and 0.5: apart;
        // 0.75 and 0.5: crossing.
        const double radii[][2] = {{4, 1}, {0.25, 0.5}, {0.75, 0.5}};
        for (const auto& r : radii) {
            const Circle first{edge.x1, 0, r[0] * edge.x1}, second{0, 0, r[1] * edge.x1};
            SCOPED_TRACE(testing::Message() << std::hexfloat << edge.x1 << " radii x " << r[0] << ", " << r[1]);
            EXPECT_EQ(filter_relation(first, second).decided, edge.decided);
            const Classification exact = classify_exact(first, second);
            const Classification got = classify_circles(first, second);
            EXPECT_EQ(got.relation, exact.relation);
            EXPECT_EQ(got.fault, exact.fault);
            EXPECT_EQ(got.fault_step, exact.fault_step);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);
}

// Overflowing radius terms, infinities and NaNs never let the filter
// decide: the exact evaluation's faults and answers stand.
TEST(Filter, LeavesSpecialValuesAndOverflowToTheExactEvaluation) {
    const double inf = INFINITY, nan = NAN, big = 0x1.fffffffffffffp1023;
    const Circle pairs[][2] = {
        {{0, 0, big}, {1, 0, big}},    // r1 + r2 overflows: a fault at the radius sum
        {{0, 0, big}, {1, 0, -big}},   // r1 - r2 overflows
        {{0, 0, 0x1p600}, {1, 0, 0}},  // the radius difference squared overflows the filter
        {{0, 0, 1}, {0x1p600, 0, 1}},  // the squared distance beyond the safe range
        {{inf, 0, 1}, {0, 0, 1}},      // an infinite distance
        {{inf, 0, 1}, {inf, 0, 1}},    // inf - inf: invalid
        {{0, 0, inf}, {3, 0, 1}},      // an infinite radius difference
        {{0, 0, nan}, {3, 0, 1}},      // a NaN reaching the comparison
        {{nan, 0, 1}, {3, 0, 1}},
    };
    for (const auto& pair : pairs) {
        EXPECT_FALSE(filter_relation(pair[0], pair[1]).decided);
        const Classification exact = classify_general(pair[0], pair[1]);
        const Classification got = classify_circles(pair[0], pair[1]);
        EXPECT_EQ(got.relation, exact.relation);
        EXPECT_EQ(got.fault, exact.fault);
        EXPECT_EQ(got.fault_step, exact.fault_step);
    }
}

// The filter's squared distance must be two squares rounded separately and
// then their rounded sum. On this pair a fused multiply-add (dx * dx + the
// rounded dy * dy, rounded once) gives the next binary64 value instead, so
// a compiler that fused the filter's arithmetic on this target fails here.
TEST(Filter, SquaresAndSumsAreRoundedSeparately) {
    const double dx = 0x1.00000de383p+0, dy = 0x1.da07p-26;
    const FilterTerms terms = filter_terms({dx, dy, 0}, {0, 0, 0});
    EXPECT_EQ(terms.q, 0x1.00001bc706c11p+0);  // fused: 0x1.00001bc706c12p+0
}

}  // namespace
}  // namespace circles
