// The reading and the evaluation as shown: each value the program computed
// beside the exact result of the operation that gave it.
#include "circles/explanation.h"

#include "circles/byte_source.h"
#include "extended/binary64.h"
#include "extended/extended.h"
#include "line.h"
#include "shown.h"
#include "verdict.h"
#include "written.h"

namespace circles::explain {

namespace {

// Exact powers of ten are built only this far: beyond it the conversion's
// power is infinite anyway.
constexpr int kLargestExactPower = 40000;
// The extended exponent field of binary64's top binade.
constexpr int kBinary64TopField = extended_field_of(binary64::kBias);
// The count of significant digits the reading keeps; truncation() treats every digit past this one
// as dropped.
constexpr int kMaxKeptDigits = 19;

// The digits past the 19th, dropped: how far that moved the number, in
// units of the 19th digit (never negative in magnitude, hence "truncated").
ShownRounding truncation(const NumberTrace& number, const std::optional<Written>& written) {
    if (number.digit_count <= kMaxKeptDigits) return show_rounding({Direction::Exact, 0});
    // Without the written form the dropped digits are not known, so the rounding is left at its
    // default.
    if (!written) return {};
    // The written mantissa holds no trailing zeros: only its own digits past
    // the 19th can be dropped ones that are not 0.
    if (written->digits <= kMaxKeptDigits) return show_rounding({Direction::Exact, 0});
    // Example: a 21-digit mantissa ending in 37 gives unit 100 and dropped 37, a move of 37/100 of
    // a unit in the 19th digit.
    const Integer unit = power_of_ten(static_cast<int>(written->digits) - kMaxKeptDigits);
    const Integer dropped = written->mantissa % unit;
    if (dropped == 0) return show_rounding({Direction::Exact, 0});
    const Rational moved(dropped, unit);
    // Dropping digits lowers the magnitude, so a positive number moves down and a negative one
    // moves up.
    return show_rounding({Direction::Truncated, written->negative ? moved : Rational(-moved)});
}

void show_conversion(const NumberTrace& number, ShownNumber& shown) {
    // The power is 10^|scale|; the sign of scale chooses between multiplying and dividing by it.
    const int magnitude = number.scale < 0 ? -number.scale : number.scale;
    shown.has_power = true;
    shown.power = show_extended(number.power);
    std::optional<Exact> power = exact_extended(number.power);
    // Past 10^4932 the conversion takes an infinite power without a fault.
    if (ext_is_infinity(number.power)) {
        shown.power_rounding = {Direction::ToInfinity, "", ""};
    } else if (magnitude <= kLargestExactPower) {
        shown.power_rounding =
            show_rounding(rounding_of(Rational(power_of_ten(magnitude)), power, false, Format::Extended));
    }
    shown.has_extended = true;
    shown.extended = show_extended(number.extended);
    // The digits are scaled by the power as the program held it, not by 10^scale, so
    // extended_rounding measures only the multiply or divide. A zero or non-finite power leaves it
    // unset.
    if (power && power->value != 0) {
        Rational scaled(Integer(number.digits));
        if (number.scale > 0) scaled *= power->value;
        if (number.scale < 0) scaled /= power->value;
        if (number.negative) scaled = -scaled;
        shown.extended_rounding = show_rounding(
            rounding_of(scaled, exact_extended(number.extended), ext_is_infinity(number.extended), Format::Extended));
    }
}

// The narrowing to binary64 truncates in the top binade and sends what lies
// beyond binary64 to an infinity, without a fault.
ShownRounding narrowing(const NumberTrace& number) {
    const std::optional<Exact> extended = exact_extended(number.extended);
    if (!extended) return {};
    const std::optional<Exact> value = exact_binary64(number.value);
    // A finite extended value with an infinite binary64 means the narrowing went past binary64's
    // range.
    if (!value) return {Direction::ToInfinity, "", ""};
    Rounding rounding = rounding_of(extended->value, value, false, Format::Binary64);
    // In binary64's top binade any inexact narrowing is labelled Truncated, as the comment above
    // the function describes.
    if (ext_exponent_field(number.extended) == kBinary64TopField && rounding.direction != Direction::Exact) {
        rounding.direction = Direction::Truncated;
    }
    return show_rounding(rounding);
}

ShownRounding moved_from_written(const NumberTrace& number, const std::optional<Written>& written) {
    if (!written) return {};
    const std::optional<Exact> value = exact_binary64(number.value);
    if (!value) return {Direction::ToInfinity, "", ""};
    // The whole move from the written decimal to the stored binary64, counted in binary64 ulps at
    // the written value.
    return show_rounding(rounding_of(rational_of(*written), value, false, Format::Binary64));
}

ShownNumber show_number(const NumberTrace& number, const std::string& text, int index) {
    ShownNumber shown;
    shown.index = index;
    shown.text = text;
    shown.reading = number;
    // A number that was not scanned shows only its index, text and reading.
    if (!is_scanned(shown)) return shown;
    const std::optional<Written> written = written_value(text);
    // Only these routes carry a power and an extended intermediate, so only they get truncation
    // and conversion shown.
    if (number.route == ConversionRoute::Ordinary || number.route == ConversionRoute::Far) {
        shown.truncation = truncation(number, written);
        show_conversion(number, shown);
    }
    // A reading whose status is not Number has no value to show.
    if (number.status != NumberStatus::Number) return shown;
    shown.has_value = true;
    shown.binary64 = show_binary64(number.value);
    if (shown.has_extended) shown.binary64_rounding = narrowing(number);
    if (number.route != ConversionRoute::Special) shown.moved = moved_from_written(number, written);
    const std::optional<Exact> stored = exact_binary64(number.value);
    if (stored) shown.stored_exactly = exact_decimal(*stored);
    if (stored && written && number.route != ConversionRoute::Special) {
        // Printed with every digit: both values have only 2 and 5 in their denominators, so
        // exact_decimal needs no rounding.
        shown.stored_minus_written = exact_decimal(stored->value - rational_of(*written));
    }
    return shown;
}

// ---- the evaluation ----------------------------------------------------------------

using Step = EvaluationStep;
using MaybeExact = std::optional<Exact>;

MaybeExact extended_of(const EvaluationTrace& trace, Step step) {
    return exact_extended(trace.steps[static_cast<int>(step)].extended);
}

MaybeExact binary64_of(const EvaluationTrace& trace, Step step) {
    return exact_binary64(trace.steps[static_cast<int>(step)].binary64);
}

// The exact result of a step's operation on the operands the program gave
// it; empty where an operand is not finite.
MaybeExact exact_operation(const EvaluationTrace& trace, Step step, const Circle& first, const Circle& second) {
    auto difference = [](double a, double b) -> MaybeExact {
        const MaybeExact x = exact_binary64(a), y = exact_binary64(b);
        if (!x || !y) return std::nullopt;
        return Exact{x->value - y->value};
    };
    auto sum = [](MaybeExact x, MaybeExact y) -> MaybeExact {
        if (!x || !y) return std::nullopt;
        return Exact{x->value + y->value};
    };
    auto square = [](MaybeExact x) -> MaybeExact {
        if (!x) return std::nullopt;
        return Exact{x->value * x->value};
    };
    switch (step) {
        case Step::CentreDifferenceX: return difference(first.x, second.x);
        case Step::CentreDifferenceY: return difference(first.y, second.y);
        // Each square uses the extended difference the program stored, not the exact difference,
        // so every step's rounding is measured alone.
        case Step::SquareX: return square(extended_of(trace, Step::CentreDifferenceX));
        case Step::SquareY: return square(extended_of(trace, Step::CentreDifferenceY));
        case Step::SumOfSquares: return sum(extended_of(trace, Step::SquareX), extended_of(trace, Step::SquareY));
        // The exact operand is the stored sum itself, so only the change made by this step is
        // measured; the rounded radius steps work the same way.
        case Step::SquaredDistance: return extended_of(trace, Step::SumOfSquares);
        case Step::RadiusDifference: return difference(first.r, second.r);
        case Step::RadiusDifferenceRounded: return extended_of(trace, Step::RadiusDifference);
        case Step::RadiusDifferenceSquared: return square(binary64_of(trace, Step::RadiusDifferenceRounded));
        // The sum is taken as a difference with the second radius negated: negating a binary64 is
        // exact, so the exact sum is unchanged.
        case Step::RadiusSum: return difference(first.r, -second.r);
        case Step::RadiusSumRounded: return extended_of(trace, Step::RadiusSum);
        case Step::RadiusSumSquared: return square(binary64_of(trace, Step::RadiusSumRounded));
        // Comparison steps have no exact numeric result.
        case Step::Containment:
        case Step::Crossing: break;
    }
    return std::nullopt;
}

ShownStep show_step(const EvaluationTrace& trace, int index, const Circle& first, const Circle& second) {
    const Step step = static_cast<Step>(index);
    const StepRecord& record = trace.steps[index];
    ShownStep shown;
    shown.step = step;
    shown.invalid = record.invalid;
    shown.overflow = record.overflow;
    const MaybeExact exact = exact_operation(trace, step, first, second);
    switch (step_format(step)) {
        // A comparison shows only its order, with no value or rounding.
        case StepFormat::Comparison: shown.order = record.order; return shown;
        case StepFormat::Binary64:
            shown.value = show_binary64(record.binary64);
            if (exact) {
                shown.rounding = show_rounding(
                    rounding_of(exact->value, exact_binary64(record.binary64), record.overflow, Format::Binary64));
            }
            return shown;
        case StepFormat::Extended: break;
    }
    shown.value = show_extended(record.extended);
    if (exact) {
        shown.rounding = show_rounding(rounding_of(exact->value, exact_extended(record.extended),
                                                   ext_is_infinity(record.extended), Format::Extended));
    }
    return shown;
}

}  // namespace

Explanation explain_trace(const RunTrace& trace, const std::vector<std::string>& texts) {
    Explanation explanation;
    // One shown number for each number attempted; texts is indexed the same way and must hold at
    // least that many entries.
    for (int i = 0; i < trace.reading.attempts; ++i) {
        explanation.numbers.push_back(show_number(trace.reading.numbers[i], texts[i], i));
    }
    explanation.evaluated = trace.evaluated;
    if (trace.evaluated) {
        const NumberTrace* const n = trace.reading.numbers;
        // The two circles are built from the six values in reading order: x, y and r for each.
        const Circle first{n[0].value, n[1].value, n[2].value}, second{n[3].value, n[4].value, n[5].value};
        // Only the steps that actually ran are shown.
        for (int i = 0; i < trace.evaluation.steps_run; ++i) {
            explanation.steps.push_back(show_step(trace.evaluation, i, first, second));
        }
    }
    // judge runs first; inexact readings are added to its verdict afterwards, and decision_line
    // then sees the full list.
    explanation.verdict = judge(trace, texts, explanation.steps);
    for (const ShownNumber& number : explanation.numbers) {
        const Direction moved = number.moved.direction;
        // A reading counts as inexact only when its move is known and not zero.
        if (number.has_value && moved != Direction::Unknown && moved != Direction::Exact) {
            explanation.verdict.inexact_readings.push_back(number.index);
        }
    }
    explanation.line = decision_line(trace, texts, explanation.verdict);
    return explanation;
}

namespace {

// Appends rather than assigns, so bytes given for one index over several calls join into one text.
void collect(void* context, int index, const unsigned char* bytes, std::size_t size) {
    (*static_cast<std::vector<std::string>*>(context))[index].append(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

Explanation explain_source(ByteSource source) {
    // One text slot for each of the kCircleNumbers numbers, filled by collect through trace_run.
    std::vector<std::string> texts(kCircleNumbers);
    const RunTrace trace = trace_run(source, {collect, &texts});
    return explain_trace(trace, texts);
}

Explanation explain_input(const char* bytes, std::size_t size) {
    // Reading starts at position 0; the bytes must stay alive until explain_source returns.
    MemorySource memory{reinterpret_cast<const unsigned char*>(bytes), size, 0};
    return explain_source(memory_byte_source(memory));
}

}  // namespace circles::explain
