// libFuzzer target over the batch's loop: arbitrary bytes split into lines,
// each line's output line checked against the library's whole run on that
// line alone.
//
// The first byte chooses how the memory source hands out the input (0: as
// much as is asked for; n: at most n bytes a read), the second the size of
// the batch's input block (1 to 128 bytes), the third the size of its output
// block, whether lines end in CR LF and whether the output is flushed
// before each read; the rest is the input. Small blocks put LFs, CRs,
// 0x1A bytes and numbers on every kind of boundary.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "circles/byte_source.h"
#include "circles/lines.h"
#include "circles/run.h"

namespace {

using namespace circles;

WriteOutcome append_to_string(void* context, const char* bytes, std::size_t count) {
    static_cast<std::string*>(context)->append(bytes, count);
    return WriteOutcome::Written;
}

// The batch's word for what one run wrote, read back from the run's own
// text: the answer without its line end, or the word for its message.
std::string word_of(const RunResult& run) {
    const std::string_view text(run.text.bytes, run.text.size);
    if (!run.text.to_error) return std::string(text.substr(0, text.size() - 2));
    if (text == "circles: invalid floating-point operation\r\n") return "invalid";
    if (text == "circles: floating-point overflow\r\n") return "overflow";
    constexpr std::string_view kShort = "circles: expected 6 numbers, read ";
    if (text.substr(0, kShort.size()) == kShort) {
        return "short " + std::string(text.substr(kShort.size(), text.size() - kShort.size() - 2));
    }
    return "(unknown text " + std::string(text) + ")";
}

// The lines of the input: the bytes before each LF, and the bytes after the
// last LF if there are any.
std::vector<std::string_view> lines_of(std::string_view input) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(input.substr(start));
            break;
        }
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

[[noreturn]] void report(std::size_t line, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "MISMATCH at line %zu\n  batch:      %s\n  single run: %s\n", line + 1, got.c_str(),
                 want.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 3;
    if (size < kHeader) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    MemorySource memory{data + kHeader, size - kHeader, data[0]};
    unsigned char input_block[128];
    char output_block[kLongestAnswerLine + 16];
    std::string written;
    LineInput batch_input =
        lines_from(memory_byte_source(memory), input_block, static_cast<std::size_t>(data[1] % sizeof input_block) + 1,
                   (data[2] & 0x02) != 0);
    LineOutput output{OutputSink{append_to_string, &written}, output_block, kLongestAnswerLine + (data[2] >> 4)};
    output.crlf = (data[2] & 0x01) != 0;
    answer_lines(batch_input, output);
    flush_output(output);
    if (batch_input.failed || output.state != WriteOutcome::Written) report(0, "a failure", "none");

    // The same lines read in place from memory give the same bytes.
    std::string in_place;
    LineInput whole = lines_in_memory(input.data(), input.size());
    LineOutput in_place_output{OutputSink{append_to_string, &in_place}, output_block, sizeof output_block};
    in_place_output.crlf = output.crlf;
    answer_lines(whole, in_place_output);
    flush_output(in_place_output);
    if (in_place != written) report(0, "in place: " + in_place, written);

    const std::string_view line_end = output.crlf ? "\r\n" : "\n";
    std::size_t at = 0;
    const std::vector<std::string_view> lines = lines_of(input);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string want = word_of(run_input(lines[i]));
        const std::size_t end = written.find(line_end, at);
        if (end == std::string::npos) report(i, "(no line)", want);
        const std::string got = written.substr(at, end - at);
        if (got != want) report(i, got, want);
        at = end + line_end.size();
    }
    if (at != written.size()) report(lines.size(), "extra output: " + written.substr(at), "(none)");
    return 0;
}
