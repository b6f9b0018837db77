// Why the program answers what it does, as one typed record: each number's
// reading, each step of the evaluation with its value and exact rounding,
// and the verdict with the roundings that decided it. The text and the JSON
// renderings print this one record, so they cannot disagree; every front
// end (the circles-explain tool, the language bindings) calls these
// functions, never the tool.
//
// Library circles::explain: exact arithmetic by Boost.Multiprecision
// (header-only), nothing else beyond circles::circles. Unlike the core,
// these functions allocate and may throw std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "circles/trace.h"

namespace circles::explain {

// One value: its exact hex, a decimal that identifies it (21 significant
// digits for extended, 17 for binary64) and a short one for reading; an
// infinity or a NaN shows as +INF, -NAN, ... in both decimals.
struct ShownValue {
    std::string hex;  // extended: "SEEE:SSSSSSSSSSSSSSSS", binary64: 16 digits
    std::string decimal;
    std::string short_decimal;
};

enum class RoundingDirection : std::uint8_t {
    Unknown,  // no exact value to compare with (an infinity or a NaN operand)
    Exact,
    Up,
    Down,
    Truncated,   // toward zero where the conversion truncates
    ToInfinity,  // beyond the format, without a fault
    Overflow,    // beyond the format: the overflow fault
};

// How one rounding moved a value. `ulps` (10 digits) and `short_ulps` (3)
// are signed, in units in the last place of the result's format at the
// exact value; set for Exact, Up, Down and Truncated.
struct ShownRounding {
    RoundingDirection direction = RoundingDirection::Unknown;
    std::string ulps;
    std::string short_ulps;
};

// The reader's own record of a number, with its values shown and the
// exact roundings of its conversion.
struct ShownNumber {
    int index = 0;     // 0 to 5: x1, y1, r1, x2, y2, r2
    std::string text;  // the bytes as read, CRs dropped
    NumberTrace reading;
    ShownRounding truncation;  // the digits past the 19th, in units of the 19th
    bool has_power = false;
    ShownValue power;  // 10^|scale|
    ShownRounding power_rounding;
    bool has_extended = false;
    ShownValue extended;
    ShownRounding extended_rounding;  // against the kept digits scaled exactly by `power`
    bool has_value = false;
    ShownValue binary64;
    ShownRounding binary64_rounding;   // against `extended`
    ShownRounding moved;               // binary64 against the written value
    std::string stored_exactly;        // every digit of `binary64`, when finite
    std::string stored_minus_written;  // exactly, signed; when both are known
};

// The decimal fields of `reading` are set (a Number, or an Overflow).
constexpr bool is_scanned(const ShownNumber& number) {
    return number.reading.status == NumberStatus::Number || number.reading.status == NumberStatus::Overflow;
}

// A step's format is step_format(step).
struct ShownStep {
    EvaluationStep step = EvaluationStep::CentreDifferenceX;
    ShownValue value;                        // extended and binary64 steps
    ShownRounding rounding;                  // against the exact result of the step's operation
    StepOrder order = StepOrder::Unordered;  // comparisons
    bool invalid = false;
    bool overflow = false;
};

// Why exact arithmetic has no answer.
enum class NoExactAnswer : std::uint8_t {
    None,            // it has one
    WrittenAsWord,   // a number is written as INF or NAN
    BeyondReach,     // a written value beyond the exact comparison's reach
    ReadNotFinite,   // a number read is an infinity or a NaN
    ReadingFaulted,  // the reading faulted
    ShortInput,      // fewer than six numbers were read
};

// What exact arithmetic answers (as the program's codes: 2, -2, 1, 0).
struct ExactAnswer {
    NoExactAnswer missing = NoExactAnswer::None;
    int answer = 0;  // when `missing` is None
};

enum class Comparison : std::uint8_t { Containment, Crossing };

// A rounding that pushed a comparison to the program's side, and what it
// moved the comparison's two sides apart by as a share of the exact gap
// between them ("" when that gap is 0).
struct DecidingRounding {
    EvaluationStep step = EvaluationStep::CentreDifferenceX;
    ShownRounding rounding;
    std::string share;
};

// The three ways of looking at the pair that the verdict compares: the
// numbers as written (their decimal texts exactly), as stored (the binary64
// values exactly), and as the program computed (its rounded D, dr^2, sr^2).
enum class Stage : std::uint8_t { Written, Stored, Computed };
inline constexpr int kStages = 3;

// How the circles lie at one stage: the squared radius difference and the
// squared radius sum, each against the squared distance of the centres.
// `crossing` is Unordered where it was not formed (the program stops at
// containment). `answer` is the code these give.
struct StageView {
    bool known = false;
    StepOrder containment = StepOrder::Unordered;
    StepOrder crossing = StepOrder::Unordered;
    int answer = 0;
};

struct ShownVerdict {
    RunOutcome outcome;            // the run's own
    bool reading_faulted = false;  // a fault, raised by the reading (else at outcome's fault_step)
    FaultStep fault_step = FaultStep::None;
    int exit_status = 0;
    std::string message;  // the run's line, without its CR LF
    ExactAnswer as_written;
    ExactAnswer as_read;
    std::vector<int> inexact_readings;  // numbers whose reading moved them
    bool reading_decided = false;
    bool evaluation_decided = false;
    Comparison decided_comparison = Comparison::Containment;  // when evaluation_decided
    std::vector<DecidingRounding> deciding;
    StageView stages[kStages];         // by Stage; Computed is known for an answer
    std::vector<int> missing_numbers;  // the slots no number filled (a short input)
};

// The comparison that tells the story on a number line: the squared
// distance of the centres against the squared radius difference
// (containment) or sum (crossing), at each stage, placed by their distance
// from the program's D in units of `spacing`, the gap from D to the next
// binary64 number above it.
enum class LineQuantity : std::uint8_t {
    Distance,  // the squared distance of the centres
    Radii,     // the squared difference or sum of the radii
};

struct LineMark {
    LineQuantity quantity = LineQuantity::Distance;
    Stage stage = Stage::Written;
    bool unrounded = false;  // the program's s, before its rounding to D
    std::string exact;       // every digit
    std::string short_decimal;
    std::string offset;  // (value - D) / spacing, 10 significant digits
};

struct LineTick {  // D and its binary64 neighbours
    std::string exact;
    std::string offset;
};

struct DecisionLine {
    bool present = false;  // for an answer with D finite
    Comparison comparison = Comparison::Containment;
    std::string spacing;  // exactly
    std::vector<LineTick> ticks;
    std::vector<LineMark> marks;
};

struct Explanation {
    std::vector<ShownNumber> numbers;
    bool evaluated = false;
    std::vector<ShownStep> steps;
    ShownVerdict verdict;
    DecisionLine line;
};

// The explanation of a traced run; `texts` holds the bytes of each number
// as the reader took them (trace_run's TextSink).
Explanation explain_trace(const RunTrace& trace, const std::vector<std::string>& texts);

// Reads `source` exactly as a run does (never past the sixth number) and
// explains that run.
Explanation explain_source(ByteSource source);

// The same for an input held in memory.
Explanation explain_input(const char* bytes, std::size_t size);

// The two renderings: aligned text for a person, within 80 columns, and one
// JSON document (two-space indents) for tools. Both end in a line end.
std::string render_text(const Explanation& explanation);
std::string render_json(const Explanation& explanation);

}  // namespace circles::explain
