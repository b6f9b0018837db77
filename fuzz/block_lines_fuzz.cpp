// libFuzzer target over the batch's block loop: answer_lines, which answers
// the lines a block holds whole in one pass over the block, against
// run_lines with a handler that puts each outcome, which answers one line
// at a time and never takes that pass. Both must write the same bytes.
//
// The first byte chooses how the memory source hands out the input (0: as
// much as is asked for; n: at most n bytes a read), the next two the size
// of the input block (1 to 4096 bytes, so that a block holds many lines or
// cuts them anywhere), the fourth whether lines end in CR LF; the rest is
// the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "circles/byte_source.h"
#include "circles/lines.h"

namespace {

using namespace circles;

WriteOutcome append_to_string(void* context, const char* bytes, std::size_t count) {
    static_cast<std::string*>(context)->append(bytes, count);
    return WriteOutcome::Written;
}

bool put_each(void* context, const RunOutcome& outcome) {
    put_answer(*static_cast<LineOutput*>(context), outcome);
    return true;
}

[[noreturn]] void report(const char* what, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "MISMATCH (%s)\n  block loop:   %s\n  line by line: %s\n", what, got.c_str(), want.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 4;
    if (size < kHeader) return 0;
    const unsigned char* const input = data + kHeader;
    const std::size_t input_size = size - kHeader;
    const bool crlf = (data[3] & 1) != 0;
    char output_block[256];

    std::string want;
    LineOutput by_line{OutputSink{append_to_string, &want}, output_block, sizeof output_block};
    by_line.crlf = crlf;
    LineInput whole = lines_in_memory(input, input_size);
    run_lines(whole, LineHandler{put_each, nullptr, &by_line});
    flush_output(by_line);

    std::string in_blocks;
    std::vector<unsigned char> block(1 + ((std::size_t{data[1]} << 8 | data[2]) % 4096));
    MemorySource memory{input, input_size, data[0]};
    LineInput read = lines_from(memory_byte_source(memory), block.data(), block.size());
    LineOutput blocks_output{OutputSink{append_to_string, &in_blocks}, output_block, sizeof output_block};
    blocks_output.crlf = crlf;
    answer_lines(read, blocks_output);
    flush_output(blocks_output);
    if (in_blocks != want) report("read in blocks", in_blocks, want);

    std::string in_memory;
    LineInput held = lines_in_memory(input, input_size);
    LineOutput memory_output{OutputSink{append_to_string, &in_memory}, output_block, sizeof output_block};
    memory_output.crlf = crlf;
    answer_lines(held, memory_output);
    flush_output(memory_output);
    if (in_memory != want) report("held in memory", in_memory, want);
    return 0;
}
