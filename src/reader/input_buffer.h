// Standard input as the reader sees it: 512-byte chunks, each prepared
// before any byte of it is scanned. A byte 0x1A ends the input for good, and
// every CR byte is dropped, so a CR LF pair reads as LF and a lone CR joins
// its neighbours. The buffer itself never takes a byte back: the number
// scanner steps back over the one byte it has just taken in its own copy of
// the position (scan_real.cpp), which works because that byte is still in
// the buffer.
#pragma once

#include <cstddef>

#include "circles/byte_source.h"

namespace circles {

inline constexpr std::size_t kInputChunk = 512;

struct InputBuffer {
    // The bytes are left unset: only prepared bytes, those below `end`, are
    // ever read, and clearing the whole chunk first would cost a run more
    // than its input. (A defaulted constructor would clear them again
    // whenever the buffer is value-initialised.)
    InputBuffer() {}
    explicit InputBuffer(ByteSource from) : source(from) {}

    ByteSource source;
    unsigned char bytes[kInputChunk];
    std::size_t next = 0;   // index of the next unread byte
    std::size_t end = 0;    // one past the last prepared byte
    bool finished = false;  // end of input met: no further read is made
};

inline constexpr int kEndOfInput = -1;

// The byte that ends the input for good wherever it stands.
inline constexpr unsigned char kEndOfFileByte = 0x1A;

constexpr bool is_end_of_file_byte(char byte) { return static_cast<unsigned char>(byte) == kEndOfFileByte; }

// next_byte once the prepared bytes are used up: reads and prepares chunks
// until there is a byte or the input has ended.
int next_byte_from_source(InputBuffer& input);

// The next prepared byte, or kEndOfInput. A new chunk is read only when the
// buffer is empty, and only as much as the source has available. Inline:
// every byte of the input passes here, and nearly always from the buffer.
inline int next_byte(InputBuffer& input) {
    if (input.next != input.end) return input.bytes[input.next++];
    return next_byte_from_source(input);
}

constexpr bool is_white_space(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

// skip_white_space once the prepared bytes are used up: reads and prepares
// chunks until a byte that is not white space, or the end of input.
void skip_white_space_from_source(InputBuffer& input);

// Consumes the white space among the prepared bytes, reading nothing.
inline void skip_prepared_white_space(InputBuffer& input) {
    std::size_t next = input.next;
    while (next != input.end && is_white_space(input.bytes[next])) ++next;
    input.next = next;
}

// Consumes white space (0x09 to 0x0D, 0x20) up to the first other byte,
// which stays unread. Inline for the same reason as next_byte; a run of
// white space over many chunks is a loop, never a recursion.
inline void skip_white_space(InputBuffer& input) {
    skip_prepared_white_space(input);
    if (input.next == input.end) skip_white_space_from_source(input);
}

}  // namespace circles
