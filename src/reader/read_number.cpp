#include "circles/read_number.h"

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

}  // namespace

// The text goes in one byte a read, so that the bytes taken are the bytes
// handed out less the one at most still waiting in the buffer: CR bytes are
// dropped as the buffer prepares them, which would otherwise leave no way
// to map a buffer position back to the text. A 0x1A ends the text where it
// stands and is never taken: a caller who steps on by `consumed` meets it
// again and reads the end of input, as the run does.
NumberRead read_number(const char* text, std::size_t size) noexcept {
    MemorySource memory{reinterpret_cast<const unsigned char*>(text), size, 1};
    InputBuffer input{memory_byte_source(memory)};
    skip_white_space(input);
    const ScanResult scanned = scan_real(input);
    std::size_t handed_out = size - memory.size;
    if (input.finished && handed_out > 0 && is_end_of_file_byte(text[handed_out - 1])) --handed_out;
    return {status_of(scanned.status), scanned.value, handed_out - (input.end - input.next)};
}

}  // namespace circles
