/*
 * Turns an Explanation into one indented JSON document with four keys: reading, evaluation,
 * verdict and line. render_json builds one object per read number, and one per evaluation step
 * when the run was evaluated. It then adds the verdict and the decision line, each through its own
 * helper. Absent parts become JSON null rather than missing keys, so a reader finds the same keys
 * in every report. This covers an unknown rounding, a value that was never computed, an unknown
 * stage and a line that is not present.
 */
#include <nlohmann/json.hpp>

#include "circles/explanation.h"
#include "circles/shown_bytes.h"
#include "words.h"

namespace circles::explain {

namespace {

using nlohmann::json;

// The same three renderings of one value under fixed keys, shared by the read numbers and by every
// non-comparison step.
json value_json(const ShownValue& value) {
    return {{"hex", value.hex}, {"decimal", value.decimal}, {"short", value.short_decimal}};
}

json rounding_json(const ShownRounding& rounding) {
    // An unknown direction becomes null instead of a word. Any other direction carries the long
    // ulps text, not the short one that the text report prints.
    if (rounding.direction == RoundingDirection::Unknown) return nullptr;
    return {{"direction", direction_word(rounding.direction)}, {"ulps", rounding.ulps}};
}

// Keeps the key present as null when the value was never computed; otherwise its rounding is
// nested inside the value's object.
json optional_value(bool present, const ShownValue& value, const ShownRounding& rounding) {
    if (!present) return nullptr;
    json shown = value_json(value);
    shown["rounding"] = rounding_json(rounding);
    return shown;
}

// The bytes as a JSON string: valid UTF-8 is required, so bytes outside
// printable ASCII are written as \xHH, the text report's escape.
std::string printable(const std::string& bytes) {
    // A backslash is written as \xHH too, so a literal backslash in the input can never be read
    // back as the start of an escape.
    return shown_bytes(bytes, [](unsigned char byte) {
        return is_printable_ascii(byte) && byte != '\\' ? ByteShown::AsItIs : ByteShown::Hex;
    });
}

// Name, text and status are always present. stop_byte is added only for a number that was not
// found, and is null when it is negative (the input ended). Unscanned numbers stop after these
// keys.
json number_json(const ShownNumber& n) {
    json number = {
        {"name", number_name(n.index)}, {"text", printable(n.text)}, {"status", status_word(n.reading.status)}};
    if (n.reading.status == NumberStatus::NoNumber)
        number["stop_byte"] = n.reading.stop_byte < 0 ? json(nullptr) : json(n.reading.stop_byte);
    if (!is_scanned(n)) return number;
    number["negative"] = n.reading.negative;
    number["word"] = n.reading.word == NumberWord::None ? json(nullptr) : json(number_word(n.reading.word));
    // The digits are written as a string, so a value above 2^53 survives JSON readers that hold
    // numbers as doubles.
    number["digits"] = std::to_string(n.reading.digits);
    number["digit_count"] = n.reading.digit_count;
    number["point_position"] = n.reading.point_pos;
    number["written_exponent"] = n.reading.exp10;
    number["route"] = route_word(n.reading.route);
    number["kept_digits"] = n.reading.kept;
    number["scale"] = n.reading.scale;
    number["truncation"] = rounding_json(n.truncation);
    number["power"] = optional_value(n.has_power, n.power, n.power_rounding);
    number["extended"] = optional_value(n.has_extended, n.extended, n.extended_rounding);
    number["binary64"] = optional_value(n.has_value, n.binary64, n.binary64_rounding);
    number["written_to_stored"] = rounding_json(n.moved);
    // Empty strings stand for values that could not be given and become null.
    number["stored_exactly"] = n.stored_exactly.empty() ? json(nullptr) : json(n.stored_exactly);
    number["stored_minus_written"] = n.stored_minus_written.empty() ? json(nullptr) : json(n.stored_minus_written);
    return number;
}

// Every step carries invalid and overflow. A comparison step adds only its order, while an
// arithmetic step adds its value and rounding instead.
json step_json(const ShownStep& s) {
    const StepFormat format = step_format(s.step);
    json step = {{"name", step_name(s.step)},   {"operation", step_operation(s.step)},
                 {"prose", step_prose(s.step)}, {"format", format_word(format)},
                 {"invalid", s.invalid},        {"overflow", s.overflow}};
    if (format == StepFormat::Comparison) {
        step["order"] = order_word(s.order);
    } else {
        step["value"] = value_json(s.value);
        step["rounding"] = rounding_json(s.rounding);
    }
    return step;
}

json exact_json(const ExactAnswer& answer) {
    // Without an exact answer the object still has an answer key, set to null, next to the reason.
    if (answer.missing != NoExactAnswer::None) return {{"answer", nullptr}, {"reason", missing_reason(answer.missing)}};
    return {{"answer", answer.answer}};
}

json stage_json(const StageView& view) {
    // A stage whose exact view is unknown is null as a whole. Within a known stage, an Unordered
    // crossing means no crossing order, shown as null.
    if (!view.known) return nullptr;
    return {{"containment", order_word(view.containment)},
            {"crossing", view.crossing == StepOrder::Unordered ? json(nullptr) : json(order_word(view.crossing))},
            {"answer", view.answer}};
}

json line_json(const DecisionLine& line) {
    // An absent line is null, so readers need not tell an empty line from a missing one.
    if (!line.present) return nullptr;
    json ticks = json::array();
    // Each tick is a binary64 value near D, with its exact decimal and its offset from D in units
    // of D's spacing.
    for (const LineTick& tick : line.ticks) ticks.push_back({{"exact", tick.exact}, {"offset", tick.offset}});
    json marks = json::array();
    for (const LineMark& m : line.marks) {
        marks.push_back({{"quantity", quantity_word(m.quantity)},
                         {"stage", stage_word(m.stage)},
                         {"unrounded", m.unrounded},
                         {"exact", m.exact},
                         {"short", m.short_decimal},
                         {"offset", m.offset}});
    }
    return {{"comparison", comparison_word(line.comparison)},
            {"spacing", line.spacing},
            {"ticks", ticks},
            {"marks", marks}};
}

// The numeric answer is the relation cast to int and appears only when the run ended with an
// answer. Other ends leave it null and rely on the message.
json verdict_json(const ShownVerdict& v) {
    json inexact = json::array();
    for (const int index : v.inexact_readings) inexact.push_back(number_name(index));
    const bool answered = v.outcome.end == RunEnd::Answer;
    json verdict = {{"end", end_word(v.outcome.end)},
                    {"exit_status", v.exit_status},
                    {"message", v.message},
                    {"numbers_read", v.outcome.numbers_read},
                    {"answer", answered ? json(static_cast<int>(v.outcome.relation)) : json(nullptr)},
                    {"exact_as_written", exact_json(v.as_written)},
                    {"exact_as_read", exact_json(v.as_read)},
                    {"inexact_readings", inexact},
                    {"reading_decided", v.reading_decided},
                    {"evaluation_decided", v.evaluation_decided},
                    {"summary", summary(v)}};
    json stages = json::object();
    // One entry per stage, keyed by its word, iterating the Stage enum by index, so kStages must
    // match its count.
    for (int i = 0; i < kStages; ++i) stages[stage_word(static_cast<Stage>(i))] = stage_json(v.stages[i]);
    verdict["stages"] = stages;
    json missing = json::array();
    for (const int index : v.missing_numbers) missing.push_back(number_name(index));
    verdict["missing_numbers"] = missing;
    // The fault object appears only for a faulted run, naming the kind and the step where it
    // happened.
    if (v.outcome.end == RunEnd::Faulted) {
        verdict["fault"] = {{"kind", fault_word(v.outcome.fault)}, {"step", fault_step_word(v)}};
    }
    // Deciding roundings are listed only when the evaluation, not the reading, changed the answer.
    // Each ulps uses the short count, and a share is null when it is empty.
    if (v.evaluation_decided) {
        verdict["decided_comparison"] = comparison_word(v.decided_comparison);
        json deciding = json::array();
        for (const DecidingRounding& d : v.deciding) {
            deciding.push_back({{"step", step_name(d.step)},
                                {"direction", direction_word(d.rounding.direction)},
                                {"ulps", d.rounding.short_ulps},
                                {"share_of_gap", d.share.empty() ? json(nullptr) : json(d.share)}});
        }
        verdict["deciding_roundings"] = deciding;
    }
    return verdict;
}

}  // namespace

std::string render_json(const Explanation& e) {
    json reading = json::array();
    for (const ShownNumber& number : e.numbers) reading.push_back(number_json(number));
    json evaluation = nullptr;
    // An unevaluated run gives null here, not an empty array, so readers can tell it apart from a
    // run that had no steps.
    if (e.evaluated) {
        evaluation = json::array();
        for (const ShownStep& step : e.steps) evaluation.push_back(step_json(step));
    }
    const json document = {{"reading", reading},
                           {"evaluation", evaluation},
                           {"verdict", verdict_json(e.verdict)},
                           {"line", line_json(e.line)}};
    // Two-space indentation and a final newline, so the output ends like the text report.
    return document.dump(2) + "\n";
}

}  // namespace circles::explain
