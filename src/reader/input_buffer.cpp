#include "reader/input_buffer.h"

namespace circles {

namespace {

constexpr unsigned char kEndOfFileByte = 0x1A;
constexpr unsigned char kCarriageReturn = 0x0D;

// Cuts the chunk at an end-of-file byte and drops every CR; returns the
// prepared length.
std::size_t prepare_chunk(InputBuffer& input, std::size_t length) {
    // Up to the first CR or end-of-file byte every byte stays where it is:
    // nothing to move, only to look at. Most input has neither.
    std::size_t i = 0;
    while (i < length && input.bytes[i] != kCarriageReturn && input.bytes[i] != kEndOfFileByte) ++i;
    std::size_t kept = i;
    for (; i < length; ++i) {
        const unsigned char byte = input.bytes[i];
        if (byte == kEndOfFileByte) {
            input.finished = true;
            break;
        }
        if (byte != kCarriageReturn) input.bytes[kept++] = byte;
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

constexpr bool is_white_space(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

}  // namespace

int next_byte_from_source(InputBuffer& input) {
    while (input.next == input.end) {
        if (input.finished) return kEndOfInput;
        refill(input);
    }
    return input.bytes[input.next++];
}

void skip_white_space(InputBuffer& input) {
    int byte = next_byte(input);
    while (is_white_space(byte)) byte = next_byte(input);
    if (byte != kEndOfInput) give_back(input);
}

}  // namespace circles
