// libFuzzer target: the whole-line reader against the reader itself. The
// first byte says what follows the line in memory (0: nothing readable,
// 1: its LF, 2: its LF and a line of 64 digits that a read past the LF
// would join to the last number, and which leaves room for a short line's
// field masks); the rest, up to its first LF, is the line.
// Wherever the whole-line reader takes the line, read_circles on the same
// bytes must read six numbers without a fault, with the same bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "circles/byte_source.h"
#include "extended/binary64.h"
#include "reader/read_circles.h"
#include "reader/whole_line.h"

namespace {

using namespace circles;

void fail(const char* what, const std::uint8_t* line, std::size_t size) {
    std::fprintf(stderr, "whole-line reader: %s on the line \"", what);
    std::fwrite(line, 1, size, stderr);
    std::fprintf(stderr, "\"\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int after = data[0] % 3;
    const std::uint8_t* const line = data + 1;
    const auto* const line_feed = static_cast<const std::uint8_t*>(std::memchr(line, '\n', size - 1));
    const std::size_t length = line_feed ? static_cast<std::size_t>(line_feed - line) : size - 1;

    // The line in an allocation of its own, so that the sanitizer sees any
    // read past what the reader was told it may read.
    std::vector<unsigned char> memory(line, line + length);
    if (after >= 1) memory.push_back('\n');
    if (after == 2) {
        for (int i = 0; i < 64; ++i) memory.push_back(static_cast<unsigned char>('0' + (i + 1) % 10));
    }
    Circle first, second;
    if (!read_circles_in_line(memory.data(), length, memory.size(), first, second)) return 0;

    MemorySource source{line, length, 0};
    InputBuffer input{memory_byte_source(source)};
    Circle want_first, want_second;
    const ReadResult read = read_circles(input, want_first, want_second);
    if (read.count != kCircleNumbers || read.fault != Fault::None)
        fail("took a line the reader does not read", line, length);
    const double got[] = {first.x, first.y, first.r, second.x, second.y, second.r};
    const double want[] = {want_first.x, want_first.y, want_first.r, want_second.x, want_second.y, want_second.r};
    for (int i = 0; i < kCircleNumbers; ++i) {
        if (binary64::bits_of(got[i]) != binary64::bits_of(want[i])) fail("read another value", line, length);
    }
    return 0;
}
