/*
 * Turns the explanation's enumerations into the fixed words both renderings print, and builds the
 * verdict's summary sentence. Steps and numbers are looked up in constant tables indexed by their
 * enumerator or position. Most enumerations go through a switch whose last enumerator falls
 * through to the return after it, so an unnamed value gets that last word. Status, end and fault
 * words come from term(), so they share the prose defined there. summary tests the verdict's cases
 * in a fixed order and returns the first sentence that applies.
 */
#include "words.h"

#include "circles/words.h"

namespace circles::explain {

namespace {

// One row per evaluation step: its short name, the operation with its formats, and the same in
// plain words.
struct StepWords {
    const char* name;
    const char* operation;
    const char* prose;  // for a reader who knows no formats' names
};

// Indexed by the EvaluationStep's underlying value, so the rows must keep the enumeration's order;
// step_name, step_operation and step_prose all read from here.
constexpr StepWords kStepWords[kEvaluationSteps] = {
    {"dx", "x1 - x2, to extended", "the difference of the centres' x"},
    {"dy", "y1 - y2, to extended", "the difference of the centres' y"},
    {"dx^2", "dx * dx, to extended", "the square of the x difference"},
    {"dy^2", "dy * dy, to extended", "the square of the y difference"},
    {"s", "dx^2 + dy^2, to extended", "the sum of the two squares"},
    {"D", "s, to binary64", "the squared distance of the centres, stored as binary64"},
    {"r1-r2", "r1 - r2, to extended", "the difference of the radii"},
    {"dr", "r1-r2, to binary64", "the difference of the radii, stored as binary64"},
    {"dr^2", "dr * dr, to extended", "the square of the radius difference"},
    {"dr^2 : D", "containment: dr^2 against D", "the squared radius difference against the squared distance"},
    {"r1+r2", "r1 + r2, to extended", "the sum of the radii"},
    {"sr", "r1+r2, to binary64", "the sum of the radii, stored as binary64"},
    {"sr^2", "sr * sr, to extended", "the square of the radius sum"},
    {"sr^2 : D", "crossing: sr^2 against D", "the squared radius sum against the squared distance"},
};

// Indexed by a number's position among the six a run reads, circle 1's three before circle 2's.
const char* const kNumberNames[kCircleNumbers] = {"x1", "y1", "r1", "x2", "y2", "r2"};

}  // namespace

// index must be 0 to 5; it is not checked.
const char* number_name(int index) { return kNumberNames[index]; }

const char* status_word(NumberStatus status) { return term(status).prose.data(); }

const char* number_word(NumberWord word) {
    switch (word) {
        case NumberWord::Infinity: return "INF";
        case NumberWord::NaN: return "NAN";
        case NumberWord::None: break;
    }
    return "";
}

const char* route_word(ConversionRoute route) {
    switch (route) {
        case ConversionRoute::Special: return "special";
        case ConversionRoute::Zero: return "zero";
        case ConversionRoute::Ordinary: return "ordinary";
        case ConversionRoute::Far: return "far";
        // ExponentBeyondReach and any value not listed fall through to the final return.
        case ConversionRoute::ExponentBeyondReach: break;
    }
    return "exponent beyond reach";
}

const char* direction_word(RoundingDirection direction) {
    switch (direction) {
        case RoundingDirection::Exact: return "exact";
        case RoundingDirection::Up: return "up";
        case RoundingDirection::Down: return "down";
        case RoundingDirection::Truncated: return "truncated";
        case RoundingDirection::ToInfinity: return "to infinity";
        case RoundingDirection::Overflow: return "overflow";
        // Unknown and any unlisted value give the empty string.
        case RoundingDirection::Unknown: break;
    }
    return "";
}

const char* step_name(EvaluationStep step) { return kStepWords[static_cast<int>(step)].name; }

const char* step_operation(EvaluationStep step) { return kStepWords[static_cast<int>(step)].operation; }

const char* step_prose(EvaluationStep step) { return kStepWords[static_cast<int>(step)].prose; }

const char* stage_word(Stage stage) {
    switch (stage) {
        case Stage::Written: return "written";
        case Stage::Stored: return "stored";
        case Stage::Computed: break;
    }
    return "computed";
}

// Any quantity other than Distance reads as radii.
const char* quantity_word(LineQuantity quantity) { return quantity == LineQuantity::Distance ? "distance" : "radii"; }

const char* format_word(StepFormat format) {
    switch (format) {
        case StepFormat::Extended: return "extended";
        case StepFormat::Binary64: return "binary64";
        case StepFormat::Comparison: break;
    }
    return "comparison";
}

const char* order_word(StepOrder order) {
    switch (order) {
        case StepOrder::Less: return "less";
        case StepOrder::Equal: return "equal";
        case StepOrder::Greater: return "greater";
        case StepOrder::Unordered: break;
    }
    return "unordered";
}

const char* end_word(RunEnd end) { return term(end).prose.data(); }

const char* fault_word(Fault fault) { return term(fault).prose.data(); }

const char* fault_step_word(const ShownVerdict& verdict) {
    // A fault while reading outranks any fault step the verdict records; with neither, the word is
    // empty.
    if (verdict.reading_faulted) return term(FaultStep::Reading).prose.data();
    return verdict.fault_step == FaultStep::None ? "" : term(verdict.fault_step).prose.data();
}

const char* comparison_word(Comparison comparison) {
    return comparison == Comparison::Containment ? "containment" : "crossing";
}

const char* missing_reason(NoExactAnswer missing) {
    switch (missing) {
        case NoExactAnswer::WrittenAsWord: return "a number is written as INF or NAN";
        case NoExactAnswer::BeyondReach: return "an exponent beyond the exact comparison's reach";
        case NoExactAnswer::ReadNotFinite: return "a number read is an infinity or a NaN";
        case NoExactAnswer::ReadingFaulted: return "the reading faulted";
        case NoExactAnswer::ShortInput: return "fewer than six numbers were read";
        case NoExactAnswer::None: break;
    }
    return "";
}

std::string summary(const ShownVerdict& v) {
    const RunEnd end = v.outcome.end;
    // Each is true when exact arithmetic has an answer for the numbers in that form.
    const bool written = v.as_written.missing == NoExactAnswer::None;
    const bool read = v.as_read.missing == NoExactAnswer::None;
    // Short input is checked before everything else, even before a reading fault.
    if (end == RunEnd::ShortInput) return "Fewer than six numbers: nothing to classify.";
    // The numbers after the faulting one were never read: nothing can be
    // said about the circles.
    if (v.reading_faulted) return "The run faulted while reading a number: the circles were never compared.";
    // With no exact answer either way, only whether the run faulted is left to say.
    if (!read && !written) {
        if (end == RunEnd::Faulted) return "The run faulted; exact arithmetic has no answer for these numbers.";
        return "Exact arithmetic has no answer for these numbers.";
    }
    std::string text;
    // A faulted run reports the fault and its step, then the exact answer on the numbers as read
    // when there is one, and stops there.
    if (end == RunEnd::Faulted) {
        text = std::string("The run faulted (") + fault_word(v.outcome.fault) + " at the " + fault_step_word(v) + ")";
        text += read ? "; exact arithmetic answers " + std::to_string(v.as_read.answer) + "." : ".";
        return text;
    }
    // Both decided sentences can apply; the reading's comes first and ends with a space for the
    // one after it.
    if (v.reading_decided) {
        text += "The reading decided: the numbers as written give " + std::to_string(v.as_written.answer) +
                ", as read " + std::to_string(v.as_read.answer) + ". ";
    }
    // The program's relation is printed through its integer value, beside the exact answer on the
    // numbers as read.
    if (v.evaluation_decided) {
        text += std::string("The evaluation's roundings decided the ") + comparison_word(v.decided_comparison) +
                ": exact arithmetic on the numbers as read gives " + std::to_string(v.as_read.answer) +
                ", the program " + std::to_string(static_cast<int>(v.outcome.relation)) + ".";
    }
    // Nothing decided: the sentence says which exact answers exist; the last case is reached only
    // with written true and read false.
    if (!v.reading_decided && !v.evaluation_decided) {
        if (written && read) return "All three agree: the answer is the exact one for the numbers as written.";
        if (read) return "The answer is the exact one for the numbers as read.";
        return "The answer is the exact one for the numbers as written.";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace circles::explain
