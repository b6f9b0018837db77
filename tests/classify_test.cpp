/*
 * Checks classify_circles two ways: each row of the compiled-in circles table is classified and
 * compared with its expected fault and step, or with its relation number; and random pairs of
 * small exact values are classified again after swapping, negating the radii, mirroring and
 * exchanging the axes, with each result compared to the original pair's relation. Both tests build
 * Circle values directly, so no reading of text takes part.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "case_table.h"
#include "circles/classify.h"

namespace circles {
namespace {

using testing::circle_cases;

// The included file supplies the expression this initializer needs, the table text that
// circle_cases parses; rows whose outcome ends in "reading" are dropped there and never reach this
// test.
constexpr const char* kCircleCases =
#include "cases_circles.inc"
    ;

// Maps the step word of a two-word outcome to its FaultStep; an unknown word records a failure and
// returns FaultStep::None, so the loop goes on to the remaining rows.
FaultStep step_named(const std::string& name) {
    if (name == "centre") return FaultStep::CentreDifference;
    if (name == "distance") return FaultStep::DistanceRounding;
    if (name == "radius-difference") return FaultStep::RadiusDifference;
    if (name == "containment") return FaultStep::Containment;
    if (name == "radius-sum") return FaultStep::RadiusSum;
    ADD_FAILURE() << "unknown step " << name;
    return FaultStep::None;
}

TEST(Classify, CaseTable) {
    int checked = 0;
    for (const auto& c : circle_cases(kCircleCases)) {
        // Rows with fewer or more than six values leave both circles default, so the test stops at
        // the first one.
        ASSERT_EQ(c.value_count, 6) << "line " << c.line;
        const Classification got = classify_circles(c.first, c.second);
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        const auto& outcome = c.outcome;
        // A two-word outcome such as "overflow radius-sum" is a fault and its step, and any first
        // word other than "invalid" counts as Overflow; otherwise the first word is the relation's
        // integer value, read with stoi.
        if (outcome.size() == 2) {
            EXPECT_EQ(got.fault, outcome[0] == "invalid" ? Fault::InvalidOperation : Fault::Overflow);
            EXPECT_EQ(got.fault_step, step_named(outcome[1]));
        } else {
            EXPECT_EQ(got.fault, Fault::None);
            EXPECT_EQ(static_cast<int>(got.relation), std::stoi(outcome[0]));
        }
        ++checked;
    }
    // Keeps an empty table, or one whose rows were all skipped, from passing with nothing checked.
    EXPECT_GT(checked, 0);
}

// The relation's symmetries, on random pairs that share their roundings:
// swapping exchanges 2 and -2 (except for equal circles, which are -2 both
// ways), negating both radii acts like swapping, and mirroring an axis or
// exchanging the axes changes nothing.
TEST(Classify, Symmetries) {
    std::mt19937_64 random(20261211);
    std::uniform_int_distribution<int> small(-40, 40);
    // An integer from -40 to 40 times 2^(n/8), where n/8 truncates to -5..5; e.g. draws 12 and 20
    // give 12 * 2^2 = 48. Every such value is exact.
    auto coordinate = [&] { return std::ldexp(small(random), small(random) / 8); };
    auto swapped = [](CircleRelation r) {
        if (r == CircleRelation::FirstEnclosesSecond) return CircleRelation::SecondEnclosesFirst;
        if (r == CircleRelation::SecondEnclosesFirst) return CircleRelation::FirstEnclosesSecond;
        return r;
    };
    for (int i = 0; i < 20000; ++i) {
        const Circle a{coordinate(), coordinate(), coordinate()};
        const Circle b{coordinate(), coordinate(), coordinate()};
        const CircleRelation r = classify_circles(a, b).relation;
        const bool equal_circles = a.x == b.x && a.y == b.y && a.r == b.r;
        // Equal circles give the same relation in either order, so the expectation on swapping is
        // r itself.
        const CircleRelation expected_swap = equal_circles ? r : swapped(r);
        ASSERT_EQ(classify_circles(b, a).relation, expected_swap);
        ASSERT_EQ(classify_circles({a.x, a.y, -a.r}, {b.x, b.y, -b.r}).relation, expected_swap);
        ASSERT_EQ(classify_circles({-a.x, a.y, a.r}, {-b.x, b.y, b.r}).relation, r);
        ASSERT_EQ(classify_circles({a.x, -a.y, a.r}, {b.x, -b.y, b.r}).relation, r);
        ASSERT_EQ(classify_circles({a.y, a.x, a.r}, {b.y, b.x, b.r}).relation, r);
    }
}

}  // namespace
}  // namespace circles
