// The library's entry points as plain C functions over numbers and
// pointers, the only types a WebAssembly export can carry. The npm package
// (web/package) calls them; this file adds no logic of its own.
//
// The module runs one call at a time, so each result waits in a static
// record until the next call of its kind, and its fields are read one by
// one instead of through a struct layout that JavaScript would have to copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include "answer_lines.h"
#include "batch_output.h"
#include "circles/circles.h"
#include "circles/explanation.h"

#define CIRCLES_WASM_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

using namespace circles;

// The bytes handed in by JavaScript: one buffer, grown as needed and kept.
std::string input_bytes;
RunResult last_run;
NumberRead last_number;
std::string batch_answers;
std::string explanation_text;
std::string explanation_json;

// A classification as one int: the relation code when there is no fault,
// otherwise kFaulted + fault * kStepCount + step, beyond every relation code.
constexpr int kFaulted = 256;
constexpr int kStepCount = 16;

int classification_code(const Classification& c) {
    if (c.fault == Fault::None) return static_cast<int>(c.relation);
    return kFaulted + static_cast<int>(c.fault) * kStepCount + static_cast<int>(c.fault_step);
}

WriteOutcome append_answers(void* /*context*/, const char* bytes, std::size_t count) {
    batch_answers.append(bytes, count);
    return WriteOutcome::Written;
}

// The whole input is already in memory: the batch's block is the input itself.
long no_more_input(void* /*context*/, unsigned char* /*into*/, std::size_t /*capacity*/) { return 0; }

}  // namespace

CIRCLES_WASM_EXPORT char* circles_input(std::size_t size) {
    input_bytes.resize(size);
    return input_bytes.data();
}

CIRCLES_WASM_EXPORT int circles_classify(double x1, double y1, double r1, double x2, double y2, double r2) {
    return classification_code(classify_circles({x1, y1, r1}, {x2, y2, r2}));
}

// Classifies pairs [0, count) into `relations` up to the first fault;
// returns its index, or `count` when there was none.
CIRCLES_WASM_EXPORT std::size_t circles_classify_many(const double* x1, const double* y1, const double* r1,
                                                      const double* x2, const double* y2, const double* r2,
                                                      std::int8_t* relations, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Classification c = classify_circles({x1[i], y1[i], r1[i]}, {x2[i], y2[i], r2[i]});
        if (c.fault != Fault::None) return i;
        relations[i] = static_cast<std::int8_t>(c.relation);
    }
    return count;
}

CIRCLES_WASM_EXPORT void circles_run(std::size_t size) { last_run = run_input(input_bytes.data(), size); }
CIRCLES_WASM_EXPORT const char* circles_run_text() { return last_run.text.bytes; }
CIRCLES_WASM_EXPORT std::size_t circles_run_text_size() { return last_run.text.size; }
CIRCLES_WASM_EXPORT int circles_run_to_error() { return last_run.text.to_error ? 1 : 0; }
CIRCLES_WASM_EXPORT int circles_run_exit_status() { return last_run.exit_status; }
CIRCLES_WASM_EXPORT int circles_run_end() { return static_cast<int>(last_run.outcome.end); }
CIRCLES_WASM_EXPORT int circles_run_relation() { return static_cast<int>(last_run.outcome.relation); }
CIRCLES_WASM_EXPORT int circles_run_numbers_read() { return last_run.outcome.numbers_read; }
CIRCLES_WASM_EXPORT int circles_run_fault() { return static_cast<int>(last_run.outcome.fault); }

CIRCLES_WASM_EXPORT int circles_read_number(std::size_t size) {
    last_number = read_number(input_bytes.data(), size);
    return static_cast<int>(last_number.status);
}
CIRCLES_WASM_EXPORT double circles_number_value() { return last_number.value; }
CIRCLES_WASM_EXPORT std::size_t circles_number_consumed() { return last_number.consumed; }

// The batch's answer lines for the input's lines; returns their size, the
// bytes at circles_lines_answers().
CIRCLES_WASM_EXPORT std::size_t circles_run_lines(std::size_t size, int crlf) {
    batch_answers.clear();
    BatchInput input;
    input.source = ByteSource{no_more_input, nullptr};
    input.bytes = reinterpret_cast<unsigned char*>(input_bytes.data());
    input.capacity = size;
    input.end = size;
    static char block[64 * 1024];
    BatchOutput output;
    output.sink = OutputSink{append_answers, nullptr};
    output.bytes = block;
    output.capacity = sizeof block;
    output.crlf = crlf != 0;
    answer_lines(input, output);
    flush_output(output);
    return batch_answers.size();
}
CIRCLES_WASM_EXPORT const char* circles_lines_answers() { return batch_answers.data(); }

// The explanation of a run on the input, in both renderings: their bytes at
// circles_explanation_text() and circles_explanation_json().
CIRCLES_WASM_EXPORT void circles_explain(std::size_t size) {
    const explain::Explanation explanation = explain::explain_input(input_bytes.data(), size);
    explanation_text = explain::render_text(explanation);
    explanation_json = explain::render_json(explanation);
}
CIRCLES_WASM_EXPORT const char* circles_explanation_text() { return explanation_text.data(); }
CIRCLES_WASM_EXPORT std::size_t circles_explanation_text_size() { return explanation_text.size(); }
CIRCLES_WASM_EXPORT const char* circles_explanation_json() { return explanation_json.data(); }
CIRCLES_WASM_EXPORT std::size_t circles_explanation_json_size() { return explanation_json.size(); }
