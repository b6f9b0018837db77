// The traced reading and evaluation must show the path the program takes:
// the same answer, fault and fault step as classify_circles, the same
// values and statuses as the reader, the same outcome as a whole run, on
// the case tables and on seeded generated inputs.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_table.h"
#include "circles/byte_source.h"
#include "circles/circles.h"
#include "classify/paths.h"
#include "reader/decimal.h"

namespace circles {
namespace {

using testing::bits_of;
using testing::case_lines;
using testing::circle_cases;
using testing::unescape;
using Random = std::mt19937_64;

// The case tables are string literals taken from the included files and split into cases by
// case_lines and circle_cases.
constexpr const char* kCircleCases =
#include "cases_circles.inc"
    ;
constexpr const char* kStreamCases =
#include "cases_streams.inc"
    ;
constexpr const char* kReaderCases =
#include "cases_reader.inc"
    ;

double from_bits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- the evaluation ---------------------------------------------------------------

// The filter, the shortcut and the general sequence agree, and the trace
// with them. Also checks that the trace's steps are those of its outcome: every step up
// to the one that decided, none after.
void expect_same_classification(const Circle& first, const Circle& second) {
    const Classification expected = classify_circles(first, second);
    const Classification general = classify_general(first, second);
    // Fault and fault step must agree even when a fault ends the evaluation; the relation is
    // compared only when there is no fault.
    ASSERT_EQ(general.fault, expected.fault);
    ASSERT_EQ(general.fault_step, expected.fault_step);
    if (expected.fault == Fault::None) {
        ASSERT_EQ(general.relation, expected.relation);
    }
    const EvaluationTrace trace = trace_classification(first, second);
    ASSERT_EQ(trace.result.fault, expected.fault);
    ASSERT_EQ(trace.result.fault_step, expected.fault_step);
    if (expected.fault == Fault::None) {
        ASSERT_EQ(trace.result.relation, expected.relation);
        // A trace that ends without a fault has run either every step or exactly the steps up to
        // and including containment.
        const bool crossing_ran = trace.steps_run == kEvaluationSteps;
        ASSERT_TRUE(crossing_ran || trace.steps_run == static_cast<int>(EvaluationStep::Containment) + 1);
        const StepOrder containment = trace.steps[static_cast<int>(EvaluationStep::Containment)].order;
        // The crossing step must have run exactly when the containment step recorded the order
        // Less.
        ASSERT_EQ(crossing_ran, containment == StepOrder::Less);
    }
}

TEST(TraceClassification, CaseTable) {
    int checked = 0;
    for (const auto& c : circle_cases(kCircleCases)) {
        // Each circle line must supply all six values, or the case cannot form two circles.
        ASSERT_EQ(c.value_count, 6) << "line " << c.line;
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        expect_same_classification(c.first, c.second);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Random bit patterns (specials, subnormals, extremes), small integers,
// values on both sides of the shortcut's range, and pairs that touch
// exactly before rounding or after it.
double random_value(Random& random) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    static const double kSpecials[] = {
        0.0,      -0.0,     kInfinity, -kInfinity, kNaN,   -kNaN, 1e308, -1e308, 1.3407807929942597e154,
        4.9e-324, 0x1p-400, 0x1p401,   0x1p-401,   0x1p400};
    // Each case chooses one of five families: raw bit patterns, listed specials, integers from -20
    // to 20, or a 53-bit integer scaled over two exponent ranges.
    switch (random() % 5) {
        case 0: return from_bits(random());
        case 1: return kSpecials[random() % std::size(kSpecials)];
        case 2: return static_cast<double>(static_cast<int>(random() % 41) - 20);
        // random() >> 11 is an exact 53-bit integer. Its exponent runs from -1127 to 1072, so
        // results range from zero and subnormals up to infinity.
        case 3: return std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 2200) - 1127);
        default: break;
    }
    // Exponents from -103 to -4 keep these values small and mostly fractional.
    return std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 100) - 103);
}

// Triples a^2 + b^2 = d^2, scaled by 2^k, with the radii d apart or summing
// to d, and nudged by an ulp or two: the roundings decide these.
std::pair<Circle, Circle> near_tangent(Random& random) {
    constexpr double kUp = std::numeric_limits<double>::infinity();
    static const int kTriples[][3] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {20, 21, 29}, {0, 1, 1}};
    const auto& t = kTriples[random() % std::size(kTriples)];
    // k runs from -500 to 499, scaling every part of the case together.
    const int k = static_cast<int>(random() % 1000) - 500;
    // The centres are 44-bit integers times 2^(k-30), and r2 is a 24-bit integer times 2^(k-20),
    // so r2 stays well below d = t[2]·2^k.
    const double x = std::ldexp(static_cast<double>(random() >> 20), k - 30);
    const double y = std::ldexp(static_cast<double>(random() >> 20), k - 30);
    const double r2 = std::ldexp(static_cast<double>(random() >> 40), k - 20);
    const double d = std::ldexp(t[2], k);
    // r1 = r2 + d makes the radius difference d, and r1 = d - r2 makes the radius sum d. Either
    // way the circles touch exactly before rounding.
    double r1 = random() % 2 ? r2 + d : d - r2;
    // nudge runs from -2 to 2. Each pass moves r1 one ulp in the nudge's direction and steps nudge
    // toward zero, so r1 moves up to two ulps either way; a nudge of 0 leaves it unchanged.
    for (int nudge = static_cast<int>(random() % 5) - 2; nudge != 0; nudge += nudge > 0 ? -1 : 1) {
        r1 = std::nextafter(r1, nudge > 0 ? kUp : -kUp);
    }
    return {{x, y, r1}, {x + std::ldexp(t[0], k), y + std::ldexp(t[1], k), r2}};
}

TEST(TraceClassification, SeededGeneratedCircles) {
    Random random(20261212);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // Odd cases are near tangent and even cases use six independent random values.
        const auto [first, second] =
            i % 2 ? near_tangent(random)
                  : std::pair<Circle, Circle>{{random_value(random), random_value(random), random_value(random)},
                                              {random_value(random), random_value(random), random_value(random)}};
        SCOPED_TRACE("case " + std::to_string(i));
        expect_same_classification(first, second);
        // Stopping at the first fatal failure keeps a single fault from repeating 200000 times.
        if (::testing::Test::HasFatalFailure()) return;
        ++checked;
    }
    EXPECT_EQ(checked, 200000);
}

// ---- the conversion -------------------------------------------------------------

DecimalText random_decimal(Random& random) {
    DecimalText text;
    text.negative = random() % 2;
    if (random() % 16 == 0) {
        text.special = random() % 2 ? NumberWord::Infinity : NumberWord::NaN;
        return text;
    }
    text.digit_count = static_cast<int>(random() % 30);
    // At most kMaxSignificantDigits digits are stored, and the first one is nonzero, matching how
    // a scanned text keeps its leading digits.
    const int kept = text.digit_count < kMaxSignificantDigits ? text.digit_count : kMaxSignificantDigits;
    for (int i = 0; i < kept; ++i) text.digits = text.digits * 10 + (i == 0 ? 1 + random() % 9 : random() % 10);
    text.point_pos = static_cast<int>(random() % 60) - 30;
    // The exponent's reach is 5000 one time in four, otherwise 400 or 40, which is enough to reach
    // far beyond the binary64 range.
    const int reach = random() % 4 == 0 ? 5000 : random() % 2 ? 400 : 40;
    text.exp10 = static_cast<int>(random() % (2 * reach + 1)) - reach;
    return text;
}

TEST(TraceConversion, StepsEndInTheConversion) {
    Random random(20261213);
    int far = 0, checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const DecimalText text = random_decimal(random);
        const Conversion expected = decimal_to_binary64(text);
        const ConversionSteps steps = decimal_to_binary64_steps(text);
        ASSERT_EQ(steps.result.fault, expected.fault) << "case " << i;
        // Comparing bits separates -0 from 0 and distinguishes NaN patterns, which a value
        // comparison would not.
        ASSERT_EQ(bits_of(steps.result.value), bits_of(expected.value)) << "case " << i;
        far += steps.route == ConversionRoute::Far;
        ++checked;
    }
    EXPECT_EQ(checked, 200000);
    EXPECT_GT(far, 1000);  // the generator reaches the path with rounded powers
}

// ---- the reading and the run ----------------------------------------------------------------

struct Texts {
    // Texts holds one string per number slot, sized to kCircleNumbers.
    std::vector<std::string> numbers = std::vector<std::string>(kCircleNumbers);
};

void collect(void* context, int index, const unsigned char* bytes, std::size_t size) {
    // Bytes are appended rather than assigned, so a number delivered over several chunks builds up
    // into one text.
    static_cast<Texts*>(context)->numbers[index].append(reinterpret_cast<const char*>(bytes), size);
}

struct Traced {
    RunTrace trace;
    Texts texts;
};

Traced trace_bytes(const std::string& input, std::size_t chunk) {
    Traced traced;
    MemorySource memory{reinterpret_cast<const unsigned char*>(input.data()), input.size(), chunk};
    traced.trace = trace_run(memory_byte_source(memory), {collect, &traced.texts});
    return traced;
}

// The numbers one after another with read_number on the input as prepared
// (cut at 0x1A); their values, statuses and texts against the trace's.
void expect_same_reading(const std::string& input, const Traced& traced) {
    // find returns npos when there is no 0x1A, and substr then keeps the whole input. CRs stay
    // here, because read_number is given them.
    std::string prepared = input.substr(0, input.find('\x1a'));
    std::size_t at = 0;
    const ReadingTrace& reading = traced.trace.reading;
    // Only the numbers the trace attempted are read again, in the same order and from the same
    // positions.
    for (int i = 0; i < reading.attempts; ++i) {
        const NumberRead read = read_number(prepared.data() + at, prepared.size() - at);
        const NumberTrace& number = reading.numbers[i];
        ASSERT_EQ(number.status, read.status) << "number " << i;
        if (read.status == NumberStatus::Number) {
            ASSERT_EQ(bits_of(number.value), bits_of(read.value)) << "number " << i;
        }
        std::string taken = prepared.substr(at, read.consumed);
        // Each collected text leaves out CRs and leading white space, so both are stripped from
        // the consumed bytes before they are compared.
        std::erase(taken, '\r');
        const std::size_t start = taken.find_first_not_of(" \t\n\v\f");
        taken = start == std::string::npos ? "" : taken.substr(start);
        ASSERT_EQ(traced.texts.numbers[i], taken) << "number " << i;
        ASSERT_EQ(number.text_size, taken.size()) << "number " << i;
        // at follows read.consumed, so the next number starts where the trace's next attempt
        // began.
        at += read.consumed;
    }
}

void expect_same_run(const std::string& input) {
    const RunResult run = run_input(input);
    // run_input gives the outcome to match, and the trace must reach it under each of the three
    // chunk settings.
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const Traced traced = trace_bytes(input, chunk);
        const RunOutcome& outcome = traced.trace.outcome;
        ASSERT_EQ(outcome.end, run.outcome.end);
        ASSERT_EQ(outcome.fault, run.outcome.fault);
        ASSERT_EQ(outcome.numbers_read, run.outcome.numbers_read);
        // The relation is meaningful only for an answer, so it is compared only then.
        if (outcome.end == RunEnd::Answer) {
            ASSERT_EQ(outcome.relation, run.outcome.relation);
        }
        expect_same_reading(input, traced);
    }
}

TEST(TraceRun, StreamTable) {
    int checked = 0;
    for (const auto& c : case_lines(kStreamCases)) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.left);
        expect_same_run(unescape(c.left));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(TraceRun, ReaderTableNumbersInEverySlot) {
    int checked = 0;
    for (const auto& c : case_lines(kReaderCases)) {
        // Quoted table entries hold escapes and are unescaped; others are used as written.
        const std::string text = c.left.front() == '"' ? unescape(c.left) : c.left;
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.left);
        // Each table number is tried as the first and as the last of the six numbers.
        expect_same_run(text + " 1 2 3 4 5");
        expect_same_run("1 2 3 4 5 " + text);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Number-like texts from a small alphabet, with white space, CRs, 0x1A and
// long digit runs that cross chunk boundaries.
std::string random_input(Random& random) {
    static const std::string kPieces[] = {"0",    "1",      "9",      "12345678901234567890123",
                                          ".",    "-",      "+",      "e",
                                          "E-",   "e4932",  "e-4950", " ",
                                          "\n",   "\r",     "\r\n",   "\t",
                                          "INF",  "+INF",   "-NAN",   "x",
                                          "\x1a", "2e4932", "5e-324", "1.7976931348623157e308",
                                          "   "};
    std::string input;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
        // About one piece in 50 is a run of 600 to 899 zeros or spaces, which crosses many 7-byte
        // chunks.
        if (random() % 50 == 0) {
            input.append(600 + random() % 300, random() % 2 ? '0' : ' ');
        } else {
            input += kPieces[random() % std::size(kPieces)];
        }
    }
    return input;
}

TEST(TraceRun, SeededGeneratedInputs) {
    Random random(20261214);
    int checked = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::string input = random_input(random);
        SCOPED_TRACE("case " + std::to_string(i));
        expect_same_run(input);
        if (::testing::Test::HasFatalFailure()) return;
        ++checked;
    }
    EXPECT_EQ(checked, 5000);
}

// A number longer than the reader's limit is cut there; the rest starts
// the next number.
TEST(TraceRun, NumberCutAtTheLengthLimit) {
    const std::string input = "1" + std::string(40000, '0') + " 1 1 1 1 1";
    expect_same_run(input);
    const Traced traced = trace_bytes(input, 0);
    // The first number keeps exactly 32767 of the 40001 digits. The remaining 7234 zeros form the
    // second number, so the run still gets six numbers from the rest of the input.
    EXPECT_EQ(traced.texts.numbers[0].size(), 32767u);
    EXPECT_EQ(traced.trace.reading.numbers[0].status, NumberStatus::Number);
}

}  // namespace
}  // namespace circles
