// The public library as a user sees it: this file includes only the
// umbrella header and links only circles::circles, so it fails to build if
// an entry point needs anything the library does not install.
#include <circles/circles.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using circles::Circle;
using circles::CircleRelation;
using circles::Fault;
using circles::FaultStep;
using circles::NumberStatus;

// Infinity as an input: in the tables it makes the centre difference invalid when both centres
// share it, and it is a valid radius when only one circle has it.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A NaN radius, which the classify table expects to fault at the containment step rather than give
// a relation.
const double kNaN = std::nan("");

// ---- classify_circles -------------------------------------------------------------

struct ClassifyCase {
    Circle first, second;
    // Rows that fault leave this as `{}`, since it is only compared when no fault is expected.
    CircleRelation relation;  // when fault is None
    Fault fault;
    // Expected even on rows without a fault, where it must be kNone.
    FaultStep step;
};

constexpr auto kNone = FaultStep::None;

// Worked rows: (0,0,2) and (2,0,1) have distance 2 between radius difference 1 and radius sum 3,
// so they cross; (0,0,5) and (3,4,0) have distance 5 equal to 5 - 0, which counts as the first
// enclosing the second; two equal circles are classed as the second enclosing the first.
const ClassifyCase kClassifyCases[] = {
    {{0, 0, 2}, {2, 0, 1}, CircleRelation::Crossing, Fault::None, kNone},
    {{0, 0, 5}, {3, 4, 0}, CircleRelation::FirstEnclosesSecond, Fault::None, kNone},
    {{0, 0, 1}, {0, 0, 1}, CircleRelation::SecondEnclosesFirst, Fault::None, kNone},
    {{0, 0, 1}, {5, 0, 1}, CircleRelation::Apart, Fault::None, kNone},
    // Touching from inside in exact arithmetic; 0.36 rounds up, so they cross.
    {{0, 0, 0.4}, {0.6, 0, 1}, CircleRelation::Crossing, Fault::None, kNone},
    {{kInf, 0, 1}, {kInf, 0, 1}, {}, Fault::InvalidOperation, FaultStep::CentreDifference},
    {{1e200, 0, 1}, {-1e200, 0, 1}, {}, Fault::Overflow, FaultStep::DistanceRounding},
    {{0, 0, 1e308}, {0, 0, -1e308}, {}, Fault::Overflow, FaultStep::RadiusDifference},
    {{0, 0, kNaN}, {1, 0, 1}, {}, Fault::InvalidOperation, FaultStep::Containment},
    {{0, 0, 1e308}, {1, 0, 1e308}, {}, Fault::Overflow, FaultStep::RadiusSum},
    {{0, 0, 1}, {1, 0, kInf}, CircleRelation::SecondEnclosesFirst, Fault::None, kNone},
};

TEST(Library, ClassifyCircles) {
    int row = 0;
    for (const ClassifyCase& c : kClassifyCases) {
        // Rows are numbered from 1 so a failure names the row it came from.
        SCOPED_TRACE("row " + std::to_string(++row));
        const circles::Classification got = circles::classify_circles(c.first, c.second);
        EXPECT_EQ(got.fault, c.fault);
        // Checked on every row, so a fault-free answer must also report FaultStep::None.
        EXPECT_EQ(got.fault_step, c.step);
        if (c.fault == Fault::None) {
            EXPECT_EQ(got.relation, c.relation);
        }
    }
    // Keeps an empty table from passing without checking anything.
    EXPECT_GT(row, 0);
}

// ---- read_number --------------------------------------------------------------------

struct NumberCase {
    std::string_view text;
    NumberStatus status;
    double value;
    // Bytes taken from the start of the text, leading whitespace included; checked for every
    // status, not only for Number.
    std::size_t consumed;
};

using namespace std::string_view_literals;

// The public interface alone: the library's own bits_of is internal.
std::uint64_t bits_of(double value) {
    // Comparing bits rather than values makes -0.0 and 0.0 differ and demands the exact double.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// For "  \t\n-0.25e1 7", consumed is 4 whitespace bytes plus the 7 of "-0.25e1" = 11; for
// "-INFINITY" only "-INF" is taken (4); a failed word like "+IN" still reports the 3 bytes it
// looked at. The value is only checked on Number rows.
const NumberCase kNumberCases[] = {
    {"1.5", NumberStatus::Number, 1.5, 3},
    {"  \t\n-0.25e1 7", NumberStatus::Number, -2.5, 11},
    {"0.1", NumberStatus::Number, 0x1.999999999999ap-4, 3},
    {"1\r2\r\n", NumberStatus::Number, 12, 4},  // CRs dropped, LF left
    {"7e", NumberStatus::Number, 7, 2},         // an exponent with no digits
    {".5x", NumberStatus::Number, 0.5, 2},
    {"+INF", NumberStatus::Number, kInf, 4},
    {"-INFINITY", NumberStatus::Number, -kInf, 4},
    {"INF", NumberStatus::NoNumber, 0, 0},  // special words need a sign
    {"+IN", NumberStatus::NoNumber, 0, 3},
    {"x1", NumberStatus::NoNumber, 0, 0},
    {"  -x", NumberStatus::NoNumber, 0, 3},
    {"", NumberStatus::EndOfInput, 0, 0},
    {" \r\n ", NumberStatus::EndOfInput, 0, 4},
    {"\x1a"
     "5",
     NumberStatus::EndOfInput, 0, 0},  // 0x1A ends the text, and is not taken
    {" \x1a"
     "5",
     NumberStatus::EndOfInput, 0, 1},
    {"4\x1a"
     "5",
     NumberStatus::Number, 4, 1},
    {"2e4932", NumberStatus::Overflow, 0, 6},
    {"1.189731495357231764e4932", NumberStatus::Number, kInf, 25},  // within the extended range
    {"1.189731495357231765e4932", NumberStatus::Overflow, 0, 25},   // just beyond it
    {"1e-5000", NumberStatus::Number, 0, 7},
    {"0e99999", NumberStatus::Number, 0, 7},
};

TEST(Library, ReadNumber) {
    int row = 0;
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": \"" + std::string(c.text) + "\"");
        const circles::NumberRead got = circles::read_number(c.text);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.consumed, c.consumed);
        // Values of rows that are not numbers are left unchecked, so their 0 entries are
        // placeholders.
        if (c.status == NumberStatus::Number) {
            EXPECT_EQ(bits_of(got.value), bits_of(c.value)) << std::hexfloat << got.value << " != " << c.value;
        }
    }
    EXPECT_GT(row, 0);
}

// A number is at most 32767 bytes: the limit ends it like the end of text.
TEST(Library, ReadNumberStopsAtTheLengthLimit) {
    // Exactly 32767 bytes, so the appended "5" lies past the limit; consumed being 32767 proves it
    // was not taken.
    const std::string at_limit = "1" + std::string(32766, '0');
    const circles::NumberRead whole = circles::read_number(at_limit + "5");
    EXPECT_EQ(whole.status, NumberStatus::Number);
    EXPECT_EQ(whole.consumed, 32767u);
    EXPECT_EQ(whole.value, kInf);  // 10^32766 is beyond binary64, not the extended range
}

// Stepping through a text by `consumed` reads the numbers the run reads and
// stops where it stops. (\x32 is a 2: a hex escape would take a digit.)
const std::string_view kSteppedTexts[] = {
    "0 0 2\x1a\x32 0 1",
    "0 0 2 \x1a\x32 0 1",
    "1\r\n2\r3 4 5 6 7",
    "1 2 3 x 5 6",
    "1 2\x1a",
    "+INF 1 2 -NAN 3.5e-3 .7",
    "   ",
};

TEST(Library, SteppingByConsumedReadsWhatTheRunReads) {
    int row = 0;
    for (const std::string_view text : kSteppedTexts) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": \"" + std::string(text) + "\"");
        // Zeroed so slots past the last number read compare against 0.0.
        double values[6] = {};
        int read = 0;
        // Reads at most six numbers, each from where the last one stopped, and stops at the first
        // status that is not Number; `read` ends as the count read.
        for (std::size_t at = 0; read < 6; ++read) {
            const circles::NumberRead got = circles::read_number(text.substr(at));
            if (got.status != NumberStatus::Number) break;
            values[read] = got.value;
            at += got.consumed;
        }
        const circles::RunResult result = circles::run_input(text);
        const circles::RunOutcome run = result.outcome;
        for (int i = 0; i < 6; ++i) {
            // The run's stored numbers must match the stepped reads, with zeros in every slot it
            // did not fill.
            EXPECT_EQ(bits_of(result.numbers[i]), bits_of(i < read ? values[i] : 0.0)) << "number " << i;
        }
        // Fewer than six numbers: the run must end as short input and report the same count.
        if (read < 6) {
            EXPECT_EQ(run.end, circles::RunEnd::ShortInput);
            EXPECT_EQ(run.numbers_read, read);
            continue;
        }
        // With six numbers the expected end and relation come from classify_circles on them.
        const circles::Classification c =
            circles::classify_circles({values[0], values[1], values[2]}, {values[3], values[4], values[5]});
        EXPECT_EQ(run.end, c.fault == Fault::None ? circles::RunEnd::Answer : circles::RunEnd::Faulted);
        if (c.fault == Fault::None) {
            EXPECT_EQ(run.relation, c.relation);
        }
    }
    EXPECT_GT(row, 0);
}

// ---- the whole run ------------------------------------------------------------------

struct RunCase {
    std::string_view input;
    // The exact bytes the run writes, line ending included.
    std::string_view text;
    // Whether that text is meant for the error stream rather than the answer stream.
    bool to_error;
    // Exit status: in these rows 0 for an answer, 2 for short input, 3 for an invalid operation
    // and 4 for overflow.
    int status;
    FaultStep step = FaultStep::None;
};

// "1 0 4 0 0 5" has distance 1 = 5 - 4, so the second encloses the first and the answer is -2; the
// words after the sixth number are not read.
const RunCase kRunCases[] = {
    {"0 0 2 2 0 1\n", "1\r\n", false, 0},
    {"0 0 5 3 4 0", "2\r\n", false, 0},
    {"1 0 4 0 0 5 trailing words", "-2\r\n", false, 0},
    {"0 0 1 5 0 1", "0\r\n", false, 0},
    {"0 0 0.4 0.6 0 1", "1\r\n", false, 0},
    {"", "circles: expected 6 numbers, read 0\r\n", true, 2},
    {"1 2 3 x 5 6", "circles: expected 6 numbers, read 3\r\n", true, 2},
    {"0 0 2 2 0\x1a"
     "1",
     "circles: expected 6 numbers, read 5\r\n", true, 2},
    {"+INF 0 1 +INF 0 1", "circles: invalid floating-point operation\r\n", true, 3, FaultStep::CentreDifference},
    {"2e4932 0 0 0 0 0", "circles: floating-point overflow\r\n", true, 4, FaultStep::Reading},
    {"1 2 3e4933 2e4932 0 0", "circles: floating-point overflow\r\n", true, 4, FaultStep::Reading},
    {"1e200 0 1 -1e200 0 1", "circles: floating-point overflow\r\n", true, 4, FaultStep::DistanceRounding},
};

TEST(Library, RunInput) {
    int row = 0;
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": \"" + std::string(c.input) + "\"");
        const circles::RunResult got = circles::run_input(c.input);
        // RunText is compared through its bytes and size.
        EXPECT_EQ(std::string_view(got.text.bytes, got.text.size), c.text);
        EXPECT_EQ(got.text.to_error, c.to_error);
        EXPECT_EQ(got.exit_status, c.status);
        // The stored exit status must equal the one recomputed from the outcome.
        EXPECT_EQ(got.exit_status, circles::exit_status(got.outcome));
        EXPECT_EQ(got.outcome.fault_step, c.step);
    }
    EXPECT_GT(row, 0);
}

// A caller's own ByteSource, handing out one byte a read, gives the same
// outcome as the input in memory, and is never called again after the end.
struct Trickle {
    // The bytes not yet handed out.
    std::string_view rest;
    // Counts reads made after the source has reported its end.
    int calls_after_end = 0;
    bool ended = false;
};

// A ByteSource callback: copies at most one byte into `into` and returns the count; returning 0,
// on empty rest or zero capacity, marks the end.
long trickle(void* context, unsigned char* into, std::size_t capacity) {
    auto& source = *static_cast<Trickle*>(context);
    // Counted before the end check, so every call after the first 0 is caught.
    if (source.ended) ++source.calls_after_end;
    if (source.rest.empty() || capacity == 0) {
        source.ended = true;
        return 0;
    }
    into[0] = static_cast<unsigned char>(source.rest.front());
    source.rest.remove_prefix(1);
    return 1;
}

TEST(Library, RunCirclesOnACallersSource) {
    int row = 0;
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE("row " + std::to_string(++row) + ": \"" + std::string(c.input) + "\"");
        Trickle source{c.input};
        // Pairs the callback with its context, the Trickle for this row.
        const circles::RunOutcome outcome = circles::run_circles({trickle, &source});
        const circles::RunText text = circles::run_text(outcome);
        EXPECT_EQ(std::string_view(text.bytes, text.size), c.text);
        EXPECT_EQ(circles::exit_status(outcome), c.status);
        // The run must stop calling the source once it has returned 0.
        EXPECT_EQ(source.calls_after_end, 0);
    }
    EXPECT_GT(row, 0);
}

// ---- the words ---------------------------------------------------------------------

// Each vocabulary names every enumerator once, with a code that term() maps
// back to the same entry, and distinct names and words.
template <typename Enumeration>
void expect_round_trip(circles::Vocabulary vocabulary) {
    const circles::Terms terms = circles::terms(vocabulary);
    EXPECT_GT(terms.count, 1u);
    for (const circles::Term& t : terms) {
        SCOPED_TRACE(t.name);
        // Address equality shows term() hands back the table's own entry, not a copy.
        EXPECT_EQ(&circles::term(static_cast<Enumeration>(t.code)), &t);
        EXPECT_FALSE(t.word.empty());
        // The word's length matching strlen means a null byte ends it and it holds no earlier
        // null.
        EXPECT_EQ(std::strlen(t.word.data()), t.word.size());  // a C string too
        for (const circles::Term& other : terms) {
            if (&other == &t) continue;
            EXPECT_NE(other.code, t.code);
            EXPECT_NE(other.name, t.name);
            EXPECT_NE(other.word, t.word);
        }
    }
}

TEST(Library, EveryVocabularyRoundTrips) {
    EXPECT_EQ(circles::vocabulary_name(circles::Vocabulary::Relation), "CircleRelation");
    expect_round_trip<CircleRelation>(circles::Vocabulary::Relation);
    expect_round_trip<Fault>(circles::Vocabulary::Fault);
    expect_round_trip<FaultStep>(circles::Vocabulary::FaultStep);
    expect_round_trip<circles::RunEnd>(circles::Vocabulary::RunEnd);
    expect_round_trip<NumberStatus>(circles::Vocabulary::NumberStatus);
    // Ties the FaultStep vocabulary's size to Reading's code plus one.
    EXPECT_EQ(circles::terms(circles::Vocabulary::FaultStep).count, static_cast<std::size_t>(FaultStep::Reading) + 1);
}

// The batch's answer words are the table's.
TEST(Library, AnswerWordsAreTheTablesWords) {
    using circles::RunEnd;
    using circles::RunOutcome;
    const auto word = [](const RunOutcome& outcome) {
        // answer_text writes into this buffer and returns the length written, which bounds the
        // string built from it.
        char text[circles::kLongestAnswerLine];
        return std::string(text, circles::answer_text(outcome, text));
    };
    for (const circles::Term& t : circles::terms(circles::Vocabulary::Relation)) {
        // Each relation's answer must be exactly its vocabulary word; 6 is the count of numbers
        // read.
        EXPECT_EQ(word({RunEnd::Answer, static_cast<CircleRelation>(t.code), 6}), t.word);
    }
    EXPECT_EQ(word({RunEnd::Faulted, {}, 6, Fault::InvalidOperation}), "invalid");
    EXPECT_EQ(word({RunEnd::Faulted, {}, 2, Fault::Overflow, FaultStep::Reading}), "overflow");
    EXPECT_EQ(word({RunEnd::ShortInput, {}, 5}), "short 5");
}

// ---- many runs, one per line --------------------------------------------------------

constexpr std::string_view kLines =
    "0 0 2 2 0 1\n1 2\r\n+INF 0 1 +INF 0 1 \x1a junk\n\n0 0 5 3 4 0 and more\n2e4932\n0 0 1 5 0 1";

// Collects every outcome run_lines hands to the callback; a stop_after of -1 never equals a size,
// so by default all lines are taken.
std::vector<circles::RunOutcome> outcomes_of(circles::LineInput input, int stop_after = -1) {
    struct Taken {
        std::vector<circles::RunOutcome> outcomes;
        int stop_after;
    } taken{{}, stop_after};
    // Returning false after the stop_after-th outcome asks run_lines to deliver no more.
    const auto take = [](void* context, const circles::RunOutcome& outcome) noexcept {
        auto& t = *static_cast<Taken*>(context);
        t.outcomes.push_back(outcome);
        return static_cast<int>(t.outcomes.size()) != t.stop_after;
    };
    circles::run_lines(input, {take, nullptr, &taken});
    return taken.outcomes;
}

void expect_same(const circles::RunOutcome& got, const circles::RunOutcome& want) {
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.relation, want.relation);
    EXPECT_EQ(got.numbers_read, want.numbers_read);
    EXPECT_EQ(got.fault, want.fault);
    EXPECT_EQ(got.fault_step, want.fault_step);
}

// Each line's outcome is the whole run's on that line alone, whether the
// lines are read in place or through blocks of any size.
TEST(Library, RunLinesGivesEachLinesRun) {
    std::vector<circles::RunOutcome> want;
    // Splits at each '\n' and runs each line alone; find's npos is clamped to the size so the last
    // line, which has no newline, is included, and start = size + 1 ends the loop.
    for (std::size_t start = 0; start <= kLines.size();) {
        const std::size_t end = std::min(kLines.find('\n', start), kLines.size());
        want.push_back(circles::run_input(kLines.substr(start, end - start)).outcome);
        start = end + 1;
    }
    const std::vector<circles::RunOutcome> in_place =
        outcomes_of(circles::lines_in_memory(kLines.data(), kLines.size()));
    // ASSERT rather than EXPECT keeps the indexing below within both vectors.
    ASSERT_EQ(in_place.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) expect_same(in_place[i], want[i]);
    // Block sizes of 1, 3 and 7 split lines and CRLF pairs across reads; 64 holds several lines at
    // once.
    for (const std::size_t block : {1u, 3u, 7u, 64u}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        circles::MemorySource memory{reinterpret_cast<const unsigned char*>(kLines.data()), kLines.size(), 5};
        std::vector<unsigned char> bytes(block);
        const std::vector<circles::RunOutcome> got =
            outcomes_of(circles::lines_from(circles::memory_byte_source(memory), bytes.data(), block));
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) expect_same(got[i], want[i]);
    }
    // Stopping after two outcomes must leave exactly two, so run_lines honours the callback's
    // false.
    EXPECT_EQ(outcomes_of(circles::lines_in_memory(kLines.data(), kLines.size()), 2).size(), 2u);
}

}  // namespace
