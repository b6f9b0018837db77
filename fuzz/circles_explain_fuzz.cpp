// libFuzzer target over circles-explain: bytes in, explanation out.
//
// The first byte chooses how the memory source hands out the rest, as in
// circles_fuzz. The properties: no crash or sanitizer report; the traced
// run ends as run_circles does on the same bytes, with the same numbers
// read; the explanation's verdict gives the run's line and status; where
// the evaluation's roundings decided, some rounding is named; the JSON
// parses and holds the same verdict; no text line is wider than 80 columns.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "circles/byte_source.h"
#include "circles/explanation.h"

namespace {

using namespace circles;

[[noreturn]] void fail(const char* what, const std::uint8_t* data, std::size_t size) {
    std::fprintf(stderr, "MISMATCH (%s)\n  chunk byte 0x%02X, input:", what, data[0]);
    for (std::size_t i = 1; i < size && i < 400; ++i) std::fprintf(stderr, " %02X", data[i]);
    std::fprintf(stderr, "%s\n", size > 400 ? " ..." : "");
    std::abort();
}

void collect(void* context, int index, const unsigned char* bytes, std::size_t size) {
    (*static_cast<std::vector<std::string>*>(context))[index].append(reinterpret_cast<const char*>(bytes), size);
}

bool same_outcome(const RunOutcome& a, const RunOutcome& b) {
    return a.end == b.end && a.fault == b.fault && a.numbers_read == b.numbers_read &&
           (a.end != RunEnd::Answer || a.relation == b.relation);
}

bool lines_fit(const std::string& text) {
    std::size_t column = 0;
    for (const char c : text) {
        column = c == '\n' ? 0 : column + 1;
        if (column > 80) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    MemorySource traced_memory{data + 1, size - 1, data[0]};
    std::vector<std::string> texts(kCircleNumbers);
    const RunTrace trace = trace_run(memory_byte_source(traced_memory), {collect, &texts});
    MemorySource run_memory{data + 1, size - 1, 0};
    const RunOutcome run = run_circles(memory_byte_source(run_memory));
    if (!same_outcome(trace.outcome, run)) fail("traced outcome", data, size);

    const explain::Explanation explanation = explain::explain_trace(trace, texts);
    const explain::ShownVerdict& verdict = explanation.verdict;
    const RunText line = run_text(run);
    std::string message(line.bytes, line.size);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) message.pop_back();
    if (verdict.exit_status != exit_status(run) || verdict.message != message) fail("verdict", data, size);
    if (verdict.evaluation_decided && verdict.deciding.empty()) fail("no deciding rounding", data, size);
    if (!lines_fit(explain::render_text(explanation))) fail("line wider than 80 columns", data, size);

    const nlohmann::json document = nlohmann::json::parse(explain::render_json(explanation), nullptr, false);
    if (document.is_discarded()) fail("JSON does not parse", data, size);
    if (document["verdict"]["exit_status"] != verdict.exit_status || document["verdict"]["message"] != message) {
        fail("JSON verdict", data, size);
    }
    return 0;
}
