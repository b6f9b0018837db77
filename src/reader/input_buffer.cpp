#include "reader/input_buffer.h"

#include <cstring>

namespace circles {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;

// Cuts the chunk at an end-of-file byte and drops every CR; returns the
// prepared length.
std::size_t prepare_chunk(InputBuffer& input, std::size_t length) {
    // Up to the first CR every byte stays where it is: nothing to move, only
    // to look for an end-of-file byte. Most input has neither.
    unsigned char* const bytes = input.bytes;
    const auto* const first_cr = static_cast<const unsigned char*>(std::memchr(bytes, kCarriageReturn, length));
    const std::size_t clean = first_cr ? static_cast<std::size_t>(first_cr - bytes) : length;
    if (const auto* const end_byte = static_cast<const unsigned char*>(std::memchr(bytes, kEndOfFileByte, clean))) {
        input.finished = true;
        return static_cast<std::size_t>(end_byte - bytes);
    }
    std::size_t kept = clean;
    for (std::size_t i = clean; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == kEndOfFileByte) {
            input.finished = true;
            break;
        }
        if (byte != kCarriageReturn) bytes[kept++] = byte;
    }
    return kept;
}

// End of input, also from a failed read, is final: a terminal user who
// ends the input is never asked for more.
void refill(InputBuffer& input) {
    const long got = input.source.read(input.source.context, input.bytes, kInputChunk);
    input.next = 0;
    input.end = 0;
    if (got <= 0) {
        input.finished = true;
        return;
    }
    input.end = prepare_chunk(input, static_cast<std::size_t>(got));
}

}  // namespace

int next_byte_from_source(InputBuffer& input) {
    while (input.next == input.end) {
        if (input.finished) return kEndOfInput;
        refill(input);
    }
    return input.bytes[input.next++];
}

void skip_white_space_from_source(InputBuffer& input) {
    while (input.next == input.end && !input.finished) {
        refill(input);
        skip_prepared_white_space(input);
    }
}

}  // namespace circles
