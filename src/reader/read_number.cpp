#include "circles/read_number.h"

#include <cstring>

#include "circles/byte_source.h"
#include "reader/read_circles.h"

namespace circles {

namespace {

NumberStatus status_of(ScanStatus status) {
    switch (status) {
        case ScanStatus::Number: return NumberStatus::Number;
        case ScanStatus::NoNumber: return NumberStatus::NoNumber;
        case ScanStatus::EndOfInput: return NumberStatus::EndOfInput;
        case ScanStatus::Faulted: break;
    }
    return NumberStatus::Overflow;  // the only fault reading can raise
}

// How many bytes a reading handed out of the text, besides what it read.
struct HandedOut {
    NumberRead read;
    std::size_t handed_out = 0;
};

// Reads from the text in chunks of `chunk` bytes (0: as many as the buffer
// takes). `consumed` is the bytes handed out less those still waiting in
// the buffer, which is exact when the buffer dropped none of them (no CR)
// and none ended the text (no 0x1A); in chunks of one byte at most one byte
// waits, and a 0x1A handed out last is given back.
HandedOut read_in_chunks(const char* text, std::size_t size, std::size_t chunk) noexcept {
    MemorySource memory{reinterpret_cast<const unsigned char*>(text), size, chunk};
    InputBuffer input{memory_byte_source(memory)};
    skip_white_space(input);
    const ScanResult scanned = scan_real(input);
    std::size_t handed_out = size - memory.size;
    if (input.finished && handed_out > 0 && is_end_of_file_byte(text[handed_out - 1])) --handed_out;
    return {{status_of(scanned.status), scanned.value, handed_out - (input.end - input.next)}, size - memory.size};
}

bool has_dropped_or_ending_byte(const char* text, std::size_t size) noexcept {
    return std::memchr(text, '\r', size) != nullptr || std::memchr(text, kEndOfFileByte, size) != nullptr;
}

}  // namespace

// The text goes to the buffer in whole chunks first. The buffer prepares
// the same bytes in the same order whatever the chunks (the run reads its
// input in whatever pieces the source gives), so the number read is the
// same; only `consumed` needs every byte handed out to be prepared as it
// is. When a CR or a 0x1A was among them, the text is read again one byte
// a read, where the bytes taken are the bytes handed out less the one at
// most still waiting: CR bytes are dropped as the buffer prepares them,
// which would otherwise leave no way to map a buffer position back to the
// text. A 0x1A ends the text where it stands and is never taken: a caller
// who steps on by `consumed` meets it again and reads the end of input, as
// the run does. The check costs what was handed out, at most a chunk
// beyond the bytes read, so stepping through a long text stays linear.
NumberRead read_number(const char* text, std::size_t size) noexcept {
    const HandedOut whole = read_in_chunks(text, size, 0);
    if (!has_dropped_or_ending_byte(text, whole.handed_out)) return whole.read;
    return read_in_chunks(text, size, 1).read;
}

}  // namespace circles
