// The steps of the in-range evaluation (classify/in_range_steps.h) held
// against the packed extended operations, and the in-range paths held
// against the general evaluation and the x87 reference, on seeded inputs
// aimed at every case the steps tell apart: exponent gaps on both sides of
// the one-word sum (10), of the negligible operand (66) and of the window
// (74), and of 64 and 127 binades between two squares; cancellations,
// zeros of both signs, powers of two, carries; and pairs near tangency of
// both kinds, where the filter leaves one radius term or both.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "circles/classify.h"
#include "classify/filter.h"
#include "classify/in_range_steps.h"
#include "classify/paths.h"
#include "extended/binary64.h"
#include "extended/operations.h"
#include "reference/agreement.h"
#include "reference/reference.h"

namespace circles {
namespace {

constexpr int kMaxShown = 5;

class Inputs {
public:
    explicit Inputs(std::uint64_t seed) : random_(seed) {}

    std::uint64_t below(std::uint64_t limit) { return random_() % limit; }
    bool coin() { return (random_() & 1) != 0; }

    // A significand pattern: random bits, or one of the edges of rounding.
    std::uint64_t fraction() {
        switch (below(6)) {
            case 0: return 0;                            // a power of two
            case 1: return binary64::kFractionMask;      // all ones
            case 2: return 1;                            // the lowest bit
            case 3: return binary64::kFractionMask - 1;  // all but the lowest
            default: return random_() & binary64::kFractionMask;
        }
    }

    // A value of the in-range paths with exponent field `field`.
    double at_field(int field) {
        return binary64::from_bits((static_cast<std::uint64_t>(coin()) << 63) |
                                   (static_cast<std::uint64_t>(field) << binary64::kFractionBits) | fraction());
    }

    // A field of the in-range paths' inputs: [2^-400, 2^401).
    int field() { return binary64::kBias - 400 + static_cast<int>(below(801)); }

    // A partner `gap` binades below `field`, clamped to the range, or a
    // zero, or the same magnitude (a cancellation), or a neighbour.
    double partner(double value, int gap) {
        const std::uint64_t bits = binary64::bits_of(value);
        switch (below(8)) {
            case 0: return binary64::signed_zero(coin());
            case 1: return coin() ? value : -value;
            case 2: return binary64::from_bits(bits + 1 - 2 * below(2));
            default: {
                const int other = binary64::exponent_field(bits) - gap;
                return at_field(other < binary64::kBias - 400 ? binary64::kBias - 400 : other);
            }
        }
    }

    // Gaps around every boundary the steps have.
    int gap() {
        static constexpr int kGaps[] = {0,  1,  2,  9,  10, 11, 12, 52,  53,  63, 64,
                                        65, 66, 67, 73, 74, 75, 76, 100, 200, 800};
        return coin() ? kGaps[below(std::size(kGaps))] : static_cast<int>(below(90));
    }

private:
    std::mt19937_64 random_;
};

Extended packed(Unpacked x) { return pack_extended(x.sign, x.exponent, x.significand); }

// Equal bits, but a zero's sign is left open by the in-range steps.
bool same_extended(Unpacked got, Extended want) {
    if (got.significand == 0) return ext_is_zero(want) && got.exponent == 0;
    return packed(got) == want;
}

TEST(InRangeSteps, SumsSquaresAndRoundingsAgreeWithThePackedOperations) {
    Inputs inputs(20261213);
    int failures = 0;
    auto expect = [&failures](bool same, const char* what, double a, double b) {
        if (same || ++failures > kMaxShown) return;
        ADD_FAILURE() << std::hexfloat << what << " differs for " << a << ", " << b;
    };
    for (int i = 0; i < 400000; ++i) {
        const double a = inputs.at_field(inputs.field());
        const double b = inputs.partner(a, inputs.gap());
        const bool negate = inputs.coin();
        const double first = inputs.coin() ? a : b, second = first == a ? b : a;
        FpFlags flags;
        const Extended want = op::add(op::from_binary64(first), op::from_binary64(negate ? -second : second), flags);
        const Unpacked sum = in_range::sum_to_extended(first, second, negate);
        expect(same_extended(sum, want), "sum to extended", first, negate ? -second : second);

        const Extended want_square = op::mul(want, want, flags);
        const Unpacked square = in_range::square(sum);
        expect(same_extended(square, want_square), "square", first, second);

        const Extended want_rounded = op::from_binary64(op::to_binary64(want, Rounding::NearestEven, flags));
        expect(same_extended(in_range::round_to_binary64(sum), want_rounded), "rounding to binary64", first, second);

        // Two squares some binades apart: a and a partner of a.
        const Unpacked other = in_range::square(in_range::sum_to_extended(b, 0.0, false));
        const Extended want_other = op::mul(op::from_binary64(b), op::from_binary64(b), flags);
        const Extended want_total = op::add(want_square, want_other, flags);
        expect(same_extended(in_range::add_squares(square, other), want_total), "sum of squares", first, b);
        expect(same_extended(in_range::add_squares(other, square), want_total), "sum of squares", b, first);
        EXPECT_EQ(flags.raised, 0u);
    }
    EXPECT_EQ(failures, 0);
}

// Squares whose binades lie 0 to 140 apart, each with the patterns that
// carry: all ones, and a power of two.
TEST(InRangeSteps, SumsOfSquaresAcrossEveryAlignment) {
    Inputs inputs(7);
    int failures = 0;
    for (int gap = 0; gap <= 140; ++gap) {
        for (int i = 0; i < 200; ++i) {
            const Unpacked big{false, kExtendedBias + static_cast<int>(inputs.below(40)),
                               kExtendedIntegerBit | (inputs.coin() ? ~0ull : inputs.below(1ull << 62) * 2)};
            const Unpacked small{false, big.exponent - gap,
                                 kExtendedIntegerBit | (inputs.coin() ? ~0ull : inputs.below(1ull << 63))};
            FpFlags flags;
            const Extended want = op::add(packed(big), packed(small), flags);
            if (!same_extended(in_range::add_squares(big, small), want) && ++failures <= kMaxShown) {
                ADD_FAILURE() << std::hex << "sum of squares differs for " << big.significand << " and "
                              << small.significand << std::dec << ", " << gap << " binades apart";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

bool same(const Classification& a, const Classification& b) {
    return a.fault == b.fault && (a.fault != Fault::None || a.relation == b.relation);
}

struct PathCounts {
    long in_range = 0;
    long radius_sum_left = 0;
    long radius_difference_left = 0;
    int failures = 0;
};

// classify_circles, and each in-range path where it applies, against the
// general evaluation and, where the host has it, the x87 reference.
void check_pair(const Circle& first, const Circle& second, PathCounts& counts) {
    const Classification general = classify_general(first, second);
    bool agree = same(classify_circles(first, second), general);
    if (is_in_range_pair(first, second)) {
        ++counts.in_range;
        agree = agree && same(classify_in_range(first, second), general);
        const FilterVerdict verdict = filter_relation(first, second);
        if (!verdict.decided && verdict.left != ExactWork::Everything) {
            ++(verdict.left == ExactWork::RadiusSum ? counts.radius_sum_left : counts.radius_difference_left);
            agree = agree && same(classify_rest_in_range(first, second, verdict), general);
        }
    }
    if (reference::kReferenceAvailable) {
        const auto want = reference::classify(first.x, first.y, first.r, second.x, second.y, second.r);
        agree = agree && reference::same_classification(general, want);
    }
    if (agree || ++counts.failures > kMaxShown) return;
    ADD_FAILURE() << std::hexfloat << "paths differ on " << first.x << ' ' << first.y << ' ' << first.r << ' '
                  << second.x << ' ' << second.y << ' ' << second.r << ": general "
                  << static_cast<int>(general.relation);
}

// A Pythagorean triple (a, b, c) at a random scale and place: centres a
// and b apart, radii whose difference or sum is c, each value nudged by a
// few ulps so that the roundings decide.
void near_tangent_pair(Inputs& inputs, Circle& first, Circle& second) {
    static const int kTriples[][3] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {7, 24, 25}, {20, 21, 29}, {9, 40, 41}};
    const auto& t = kTriples[inputs.below(6)];
    const double scale =
        std::ldexp(1.0 + static_cast<double>(inputs.below(1000)) / 1000, static_cast<int>(inputs.below(600)) - 300);
    auto nudge = [&inputs](double v) {
        const auto steps = static_cast<std::uint64_t>(inputs.below(4) == 0 ? inputs.below(3) : 0);
        const std::uint64_t bits = binary64::bits_of(v);
        return v == 0 ? v : binary64::from_bits(inputs.coin() ? bits + steps : bits - steps);
    };
    const double x = scale * static_cast<double>(inputs.below(20)) * (inputs.coin() ? 1 : -1);
    const double y = scale * static_cast<double>(inputs.below(20)) * (inputs.coin() ? 1 : -1);
    // r2 of zero, smaller than, or larger than the distance.
    const double c = t[2] * scale;
    const double r2 =
        scale * static_cast<double>(inputs.below(8) == 0 ? 0 : inputs.below(64 * static_cast<std::uint64_t>(t[2]))) /
        16;
    const double r1 = inputs.coin() ? r2 + c : c - r2;
    first = {nudge(x), nudge(y), nudge(std::fabs(r1))};
    second = {nudge(x + (inputs.coin() ? t[0] : -t[0]) * scale), nudge(y + (inputs.coin() ? t[1] : -t[1]) * scale),
              nudge(r2)};
    if (inputs.coin()) std::swap(first, second);
}

TEST(InRangePaths, NearTangentPairsAgreeWithTheGeneralEvaluationAndTheX87) {
    Inputs inputs(42);
    PathCounts counts;
    for (int i = 0; i < 300000; ++i) {
        Circle first, second;
        near_tangent_pair(inputs, first, second);
        check_pair(first, second, counts);
    }
    std::printf("near-tangent pairs: %ld in range, radius sum left %ld, radius difference left %ld\n", counts.in_range,
                counts.radius_sum_left, counts.radius_difference_left);
    EXPECT_EQ(counts.failures, 0);
    EXPECT_GT(counts.radius_sum_left, 0);
    EXPECT_GT(counts.radius_difference_left, 0);
}

// Centres and radii some binades apart, zeros and cancellations included.
TEST(InRangePaths, PairsAcrossExponentGapsAgreeWithTheGeneralEvaluationAndTheX87) {
    Inputs inputs(4242);
    PathCounts counts;
    for (int i = 0; i < 300000; ++i) {
        const double x = inputs.at_field(inputs.field()), y = inputs.at_field(inputs.field());
        const double r = inputs.at_field(inputs.field());
        const Circle one{x, y, r};
        const Circle other{inputs.partner(x, inputs.gap()), inputs.partner(y, inputs.gap()),
                           inputs.partner(r, inputs.gap())};
        check_pair(one, other, counts);
        check_pair(other, one, counts);
    }
    EXPECT_EQ(counts.failures, 0);
}

// The one-term path takes magnitudes in [2^-256, 2^256), zeros excluded;
// each edge in each of the six places.
TEST(InRangePaths, NarrowRangeEdges) {
    struct Edge {
        double value;
        bool inside;
    };
    const Edge edges[] = {
        {0x1p-256, true},
        {-0x1p-256, true},
        {0x1.fffffffffffffp-257, false},
        {0x1.fffffffffffffp+255, true},
        {-0x1.fffffffffffffp+255, true},
        {0x1p+256, false},
        {0.0, false},
        {-0.0, false},
        {1.0, true},
        {0x1p-1074, false},
        {HUGE_VAL, false},
        {std::nan(""), false},
    };
    for (const Edge& edge : edges) {
        for (int place = 0; place < 6; ++place) {
            double values[6] = {1, -2, 3, 0.5, 7, 0.25};
            values[place] = edge.value;
            const Circle first{values[0], values[1], values[2]}, second{values[3], values[4], values[5]};
            EXPECT_EQ(is_in_narrow_range_pair(first, second), edge.inside)
                << std::hexfloat << edge.value << " in place " << place;
            if (edge.inside) {
                EXPECT_TRUE(is_in_range_pair(first, second));
            }
        }
    }
}

// The radius term the filter leaves, on pairs tangent from inside and from
// outside at 3-4-5 distances, and on a pair tangent both ways (r2 = 0),
// where it can leave neither.
TEST(InRangePaths, FilterLeavesTheOpenTerm) {
    struct Case {
        Circle first, second;
        ExactWork left;
    };
    const Case cases[] = {
        {{0, 0, 7}, {3, 4, 2}, ExactWork::RadiusDifference},  // inside: 7 - 2 = 5
        {{0, 0, 2}, {3, 4, 3}, ExactWork::RadiusSum},         // outside: 2 + 3 = 5
        {{0.1, 0.2, 0.7}, {0.4, 0.6, 0.2}, ExactWork::RadiusDifference},
        {{0.1, 0.2, 0.2}, {0.4, 0.6, 0.3}, ExactWork::RadiusSum},
        {{0, 0, 5}, {3, 4, 0}, ExactWork::Everything},  // both: 5 - 0 = 5 + 0
    };
    for (const Case& c : cases) {
        const FilterVerdict verdict = filter_relation(c.first, c.second);
        ASSERT_FALSE(verdict.decided) << c.first.r << ' ' << c.second.r;
        EXPECT_EQ(verdict.left, c.left) << c.first.r << ' ' << c.second.r;
        if (verdict.left != ExactWork::Everything) {
            EXPECT_EQ(classify_rest_in_range(c.first, c.second, verdict).relation,
                      classify_general(c.first, c.second).relation);
        }
    }
}

}  // namespace
}  // namespace circles
