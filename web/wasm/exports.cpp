// The library's entry points as plain C functions over numbers and
// pointers, the only types a WebAssembly export can carry. The npm package
// (web/package) calls them; this file adds no logic of its own.
//
// One protocol for every call: its arguments are numbers, and pointers into
// the module's memory (an input's bytes go to the room circles_input gives);
// it returns one number, and the rest of its result waits in the module's
// one result record until the next call, each field read by
// circles_result(field). The fields, and the words of the library's
// enumerations, are read from the module by name (circles_result_field_*,
// circles_term_*), so the package keeps no copy of either. The module runs
// one call at a time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "circles/circles.h"
#include "circles/explanation.h"

#define CIRCLES_WASM_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

using namespace circles;

// What the last call gave beyond its return value.
struct Result {
    RunOutcome outcome;  // a run's; a classification's fault and step
    int exit_status = 0;
    bool to_error = false;
    double numbers[kCircleNumbers] = {};  // a run's numbers read
    NumberRead number;                    // a read_number's
    std::string text;                     // a run's line, the batch's answers, an explanation's text
    std::string document;                 // an explanation's JSON
};

Result result;
std::string input_bytes;  // the bytes handed in: one buffer, grown as needed and kept

struct Field {
    const char* name;
    double (*value)();
};

// The result's fields by index; a pointer is a number below 2^32.
const Field kFields[] = {
    {"end", [] { return double(static_cast<int>(result.outcome.end)); }},
    {"relation", [] { return double(static_cast<int>(result.outcome.relation)); }},
    {"numbersRead", [] { return double(result.outcome.numbers_read); }},
    {"fault", [] { return double(static_cast<int>(result.outcome.fault)); }},
    {"step", [] { return double(static_cast<int>(result.outcome.fault_step)); }},
    {"exitStatus", [] { return double(result.exit_status); }},
    {"toError", [] { return result.to_error ? 1.0 : 0.0; }},
    {"numbers", [] { return double(reinterpret_cast<std::uintptr_t>(result.numbers)); }},
    {"value", [] { return result.number.value; }},
    {"consumed", [] { return double(result.number.consumed); }},
    {"text", [] { return double(reinterpret_cast<std::uintptr_t>(result.text.data())); }},
    {"textSize", [] { return double(result.text.size()); }},
    {"document", [] { return double(reinterpret_cast<std::uintptr_t>(result.document.data())); }},
    {"documentSize", [] { return double(result.document.size()); }},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

// What circles_classify returns for a faulting pair: no relation's code.
constexpr int kNoRelation = 3;

void keep_fault(const Classification& c) {
    result.outcome = RunOutcome{RunEnd::Faulted, CircleRelation::Apart, kCircleNumbers, c.fault, c.fault_step};
}

WriteOutcome append_text(void* /*context*/, const char* bytes, std::size_t count) {
    result.text.append(bytes, count);
    return WriteOutcome::Written;
}

const Term* term_at(int vocabulary, int index) {
    const Terms terms = circles::terms(static_cast<Vocabulary>(vocabulary));
    return index >= 0 && static_cast<std::size_t>(index) < terms.count ? terms.begin() + index : nullptr;
}

}  // namespace

// ---- the protocol -----------------------------------------------------------------

CIRCLES_WASM_EXPORT char* circles_input(std::size_t size) {
    input_bytes.resize(size);
    return input_bytes.data();
}

CIRCLES_WASM_EXPORT double circles_result(int field) {
    return field >= 0 && field < kFieldCount ? kFields[field].value() : 0;
}
CIRCLES_WASM_EXPORT int circles_result_field_count() { return kFieldCount; }
CIRCLES_WASM_EXPORT const char* circles_result_field_name(int field) { return kFields[field].name; }

// The library's words (circles/words.h): the vocabularies, in order, and
// each one's terms; a name or word is a NUL-terminated string.
CIRCLES_WASM_EXPORT int circles_vocabulary_count() { return kVocabularies; }
CIRCLES_WASM_EXPORT const char* circles_vocabulary_name(int vocabulary) {
    return vocabulary_name(static_cast<Vocabulary>(vocabulary)).data();
}
CIRCLES_WASM_EXPORT int circles_term_count(int vocabulary) {
    return static_cast<int>(terms(static_cast<Vocabulary>(vocabulary)).count);
}
CIRCLES_WASM_EXPORT int circles_term_code(int vocabulary, int index) { return term_at(vocabulary, index)->code; }
CIRCLES_WASM_EXPORT const char* circles_term_name(int vocabulary, int index) {
    return term_at(vocabulary, index)->name.data();
}
CIRCLES_WASM_EXPORT const char* circles_term_word(int vocabulary, int index) {
    return term_at(vocabulary, index)->word.data();
}
CIRCLES_WASM_EXPORT const char* circles_term_prose(int vocabulary, int index) {
    return term_at(vocabulary, index)->prose.data();
}

// ---- the calls --------------------------------------------------------------------

// The relation's code; for a faulting pair kNoRelation, with the fault and
// its step in the result.
CIRCLES_WASM_EXPORT int circles_classify(double x1, double y1, double r1, double x2, double y2, double r2) {
    const Classification c = classify_circles({x1, y1, r1}, {x2, y2, r2});
    if (c.fault == Fault::None) return static_cast<int>(c.relation);
    keep_fault(c);
    return kNoRelation;
}

CIRCLES_WASM_EXPORT int circles_no_relation() { return kNoRelation; }

// Classifies pairs [0, count) into `relations` up to the first fault;
// returns its index, with the fault and its step in the result, or `count`
// when there was none.
CIRCLES_WASM_EXPORT std::size_t circles_classify_many(const double* x1, const double* y1, const double* r1,
                                                      const double* x2, const double* y2, const double* r2,
                                                      std::int8_t* relations, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Classification c = classify_circles({x1[i], y1[i], r1[i]}, {x2[i], y2[i], r2[i]});
        if (c.fault != Fault::None) {
            keep_fault(c);
            return i;
        }
        relations[i] = static_cast<std::int8_t>(c.relation);
    }
    return count;
}

// A whole run on the input; returns its exit status. The result holds its
// outcome, the numbers it read and its line (text, to standard error or not).
CIRCLES_WASM_EXPORT int circles_run(std::size_t size) {
    const RunResult run = run_input(input_bytes.data(), size);
    result.outcome = run.outcome;
    result.exit_status = run.exit_status;
    result.to_error = run.text.to_error;
    for (int i = 0; i < kCircleNumbers; ++i) result.numbers[i] = run.numbers[i];
    result.text.assign(run.text.bytes, run.text.size);
    return run.exit_status;
}

// One number read from the input; returns its NumberStatus, with its value
// and the bytes taken in the result, and for an Overflow the fault as a
// run's reading raises it.
CIRCLES_WASM_EXPORT int circles_read_number(std::size_t size) {
    result.number = read_number(input_bytes.data(), size);
    if (result.number.status == NumberStatus::Overflow) {
        result.outcome = RunOutcome{RunEnd::Faulted, CircleRelation::Apart, 0, Fault::Overflow, FaultStep::Reading};
    }
    return static_cast<int>(result.number.status);
}

// The batch's answer lines for the input's lines, in the result's text;
// returns their size.
CIRCLES_WASM_EXPORT std::size_t circles_run_lines(std::size_t size, int crlf) {
    result.text.clear();
    LineInput input = lines_in_memory(input_bytes.data(), size);
    static char block[std::size_t{64} * 1024];
    LineOutput output{OutputSink{append_text, nullptr}, block, sizeof block};
    output.crlf = crlf != 0;
    answer_lines(input, output);
    flush_output(output);
    return result.text.size();
}

// The explanation of a run on the input: its text in the result's text, its
// JSON in the result's document. Returns the run's exit status.
CIRCLES_WASM_EXPORT int circles_explain(std::size_t size) {
    const explain::Explanation explanation = explain::explain_input(input_bytes.data(), size);
    result.text = explain::render_text(explanation);
    result.document = explain::render_json(explanation);
    return explanation.verdict.exit_status;
}
