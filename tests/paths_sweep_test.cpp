// Every binary64 exponent field, with the significand patterns at the edges
// of rounding (none, the lowest bit, the top fraction bit, all bits, runs),
// through each path of the evaluation: the filter where it decides, the
// unpacked path where the inputs are in range, and classify_circles, all
// held against the general evaluation, faults and fault steps included.
#include <bit>
#include <cstdint>
#include <cstdio>

#include <gtest/gtest.h>

#include "circles/classify.h"
#include "classify/filter.h"
#include "classify/paths.h"

namespace circles {
namespace {

constexpr std::uint64_t kFractions[] = {
    0,                // a power of two
    1,                // the lowest bit
    0x8000000000000,  // the top fraction bit
    0xFFFFFFFFFFFFF,  // all bits: the next binade one ulp away
    0x5555555555555,  // alternating
    0xFFFFFFF800000,  // a run of ones over the upper half
    0x0000000400001,  // two far apart bits
};

double value_of(int field, std::uint64_t fraction, bool negative) {
    return std::bit_cast<double>((static_cast<std::uint64_t>(negative) << 63) |
                                 (static_cast<std::uint64_t>(field) << 52) | fraction);
}

bool same(const Classification& a, const Classification& b) {
    if (a.fault != b.fault || a.fault_step != b.fault_step) return false;
    return a.fault != Fault::None || a.relation == b.relation;
}

struct SweepCounts {
    long checked = 0;
    long filter_decided = 0;
    long in_range = 0;
    int failures = 0;
};

void check_pair(const Circle& first, const Circle& second, SweepCounts& counts) {
    const Classification general = classify_general(first, second);
    const FilterVerdict verdict = filter_relation(first, second);
    const bool in_range = is_in_range_pair(first, second);
    bool agree = same(classify_circles(first, second), general);
    if (verdict.decided) {
        ++counts.filter_decided;
        agree = agree && general.fault == Fault::None && verdict.relation == general.relation;
    }
    if (in_range) {
        ++counts.in_range;
        agree = agree && same(classify_in_range(first, second), general);
    }
    ++counts.checked;
    if (agree || ++counts.failures > 5) return;
    ADD_FAILURE() << std::hexfloat << "paths differ on " << first.x << ' ' << first.y << ' ' << first.r << ' '
                  << second.x << ' ' << second.y << ' ' << second.r << ": general "
                  << static_cast<int>(general.relation) << " fault " << static_cast<int>(general.fault) << " step "
                  << static_cast<int>(general.fault_step) << ", filter decided " << verdict.decided << " as "
                  << static_cast<int>(verdict.relation);
}

// Each swept value v meets a few fixed partners in every role: as a centre
// difference against 0, 1 and itself nearly, as a radius against a unit
// circle, and as everything at once.
TEST(PathsSweep, EveryExponentFieldAndEdgeSignificand) {
    SweepCounts counts;
    for (int field = 0; field <= 0x7FF; ++field) {
        for (const std::uint64_t fraction : kFractions) {
            for (const bool negative : {false, true}) {
                const double v = value_of(field, fraction, negative);
                const double w = value_of(field, fraction ^ 1, !negative);  // a neighbour of -v
                const double partners[] = {0.0, 1.0, -3.0, 0x1p-1074, 0x1.8p+511, v, w};
                for (const double o : partners) {
                    check_pair({v, 0, 1}, {o, 0, 1}, counts);
                    check_pair({0, v, o}, {1, 0, 1}, counts);
                    check_pair({v, o, v}, {o, v, o}, counts);
                    check_pair({o, 0, v}, {0, o, w}, counts);
                    check_pair({v, v, o}, {w, o, v}, counts);
                    check_pair({3, 4, v}, {0, 0, o}, counts);
                }
            }
        }
    }
    std::printf(
        "path sweep: %ld pairs checked, %ld decided by the filter, %ld through the unpacked path, "
        "%d failed\n",
        counts.checked, counts.filter_decided, counts.in_range, counts.failures);
    EXPECT_EQ(counts.failures, 0);
    EXPECT_GT(counts.filter_decided, 0);
    EXPECT_GT(counts.in_range, 0);
}

}  // namespace
}  // namespace circles
