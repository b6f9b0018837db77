// The x87 reference against the hand-checked case tables.

#include "differential/common.h"

namespace circles::differential {
namespace {

// ---- the reference against the case tables -----------------------------------------------

// The reference is only evidence if it is right: it must give every answer
// the hand-checked case tables give, without the program's help.
constexpr const char* kCircleCases =
#include "cases_circles.inc"
    ;
// Each reader row holds escaped bytes on the left and, on the right, an outcome and a colon
// followed by the values read: the outcome is "overflow" or a count, and a negative count means
// the input ended before any number.
constexpr const char* kReaderCases =
#include "cases_reader.inc"
    ;
// Each stream row's right side is "short N" for input that ends after N numbers, a fault name, or
// the relation number of a finished run.
constexpr const char* kStreamCases =
#include "cases_streams.inc"
    ;

// Any word not listed gives None, so a misspelt step in the table can only pass where the
// reference also reports no step.
ref::Step reference_step(const std::string& name) {
    if (name == "centre") return ref::Step::Centre;
    if (name == "distance") return ref::Step::Distance;
    if (name == "radius-difference") return ref::Step::RadiusDifference;
    if (name == "containment") return ref::Step::Containment;
    if (name == "radius-sum") return ref::Step::RadiusSum;
    return ref::Step::None;
}

// Any other word, a relation number included, gives None.
ref::Fault reference_fault(const std::string& name) {
    return name == "invalid" ? ref::Fault::Invalid : name == "overflow" ? ref::Fault::Overflow : ref::Fault::None;
}

ref::Outcome reference_run(const std::string& bytes) {
    // The size is passed alongside the pointer, so NULs from unescaped table text reach the
    // reference.
    return ref::run(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST_F(Differential, ReferenceGivesTheCircleTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kCircleCases)) {
        ++rows;
        SCOPED_TRACE("circles.txt line " + std::to_string(c.line) + ": " + c.left);
        const auto outcome = testing::words(c.right);
        // A row such as "overflow reading" faults while its text is read, so it has no six values
        // to classify; it goes through a whole run instead, which must fault with that fault and a
        // nonzero faulting_number.
        if (outcome.size() == 2 && outcome[1] == "reading") {
            const ref::Outcome run = reference_run(c.left);
            EXPECT_EQ(run.end, ref::Outcome::End::Faulted);
            EXPECT_EQ(run.fault, reference_fault(outcome[0]));
            EXPECT_NE(run.faulting_number, 0);
            continue;
        }
        const auto v = testing::words(c.left);
        // The assertion ends the test on a malformed row before x is filled from fewer than six
        // words.
        ASSERT_EQ(v.size(), 6u);
        double x[6];
        for (int i = 0; i < 6; ++i) x[i] = testing::table_value(v[static_cast<std::size_t>(i)]);
        const ref::Classification got = ref::classify(x[0], x[1], x[2], x[3], x[4], x[5]);
        // Two words name a fault and the step it comes from, as in "invalid containment".
        if (outcome.size() == 2) {
            EXPECT_EQ(got.fault, reference_fault(outcome[0]));
            EXPECT_EQ(got.step, reference_step(outcome[1]));
        } else {
            // A single word is the relation, and the classification must not fault.
            EXPECT_EQ(got.fault, ref::Fault::None);
            EXPECT_EQ(got.relation, std::stoi(outcome[0]));
        }
    }
    // Guards against an empty include, where the loop would pass without checking anything.
    EXPECT_GT(rows, 0) << "the table read no rows";
}

TEST_F(Differential, ReferenceGivesTheReaderTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kReaderCases)) {
        ++rows;
        SCOPED_TRACE("reader.txt line " + std::to_string(c.line) + ": " + c.left);
        const std::string bytes = testing::unescape(c.left);
        const ref::Reading got = ref::read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        const auto colon = c.right.find(':');
        const std::string outcome = c.right.substr(0, colon);
        const auto values = testing::words(c.right.substr(colon + 1));
        if (outcome == "overflow") {
            EXPECT_EQ(got.fault, ref::Fault::Overflow);
        } else {
            EXPECT_EQ(got.fault, ref::Fault::None);
            const int count = std::stoi(outcome);
            // A row such as "-1:" expects count 0 with end_of_input set.
            EXPECT_EQ(got.count, count < 0 ? 0 : count);
            if (count < 0) {
                EXPECT_TRUE(got.end_of_input);
            }
        }
        // This also runs for overflow rows, so those rows list the values read before the fault.
        ASSERT_EQ(got.count, static_cast<int>(values.size()));
        for (int i = 0; i < got.count; ++i) {
            // Comparing bits tells -0 from +0 and one NaN from another, which == would not.
            EXPECT_EQ(bits_of(got.values[i]), bits_of(testing::table_value(values[static_cast<std::size_t>(i)])))
                << "slot " << i;
        }
    }
    EXPECT_GT(rows, 0) << "the table read no rows";
}

TEST_F(Differential, ReferenceGivesTheStreamTable) {
    int rows = 0;
    for (const auto& c : testing::case_lines(kStreamCases)) {
        ++rows;
        SCOPED_TRACE("streams.txt line " + std::to_string(c.line) + ": " + c.left);
        const ref::Outcome got = reference_run(testing::unescape(c.left));
        const auto outcome = testing::words(c.right);
        if (outcome[0] == "short") {
            EXPECT_EQ(got.end, ref::Outcome::End::ShortInput);
            EXPECT_EQ(got.numbers_read, std::stoi(outcome[1]));
        } else if (outcome[0] == "invalid" || outcome[0] == "overflow") {
            EXPECT_EQ(got.end, ref::Outcome::End::Faulted);
            EXPECT_EQ(got.fault, reference_fault(outcome[0]));
        } else {
            EXPECT_EQ(got.end, ref::Outcome::End::Answer);
            EXPECT_EQ(got.relation, std::stoi(outcome[0]));
        }
    }
    EXPECT_GT(rows, 0) << "the table read no rows";
}

// The classification's comparison must fault on a NaN whether or not this
// compiler's >= raises the flag by itself; say which it is.
TEST_F(Differential, ReferenceComparisonSignalsOnNaN) {
    // Whether the comparison raises the flag by itself is recorded as a test property, not
    // asserted; only the fault and its step are asserted.
    RecordProperty("relational_operators_signal", ref::relational_operators_signal() ? "yes" : "no");
    const ref::Classification c = ref::classify(0, 0, quiet_nan(false), 0, 0, 1);
    EXPECT_EQ(c.fault, ref::Fault::Invalid);
    EXPECT_EQ(c.step, ref::Step::Containment);
}

}  // namespace
}  // namespace circles::differential
