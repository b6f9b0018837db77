// One number read from text exactly as the program reads its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circles/export.h"

namespace circles {

enum class NumberStatus : std::uint8_t {
    Number,      // `value` holds the number read
    NoNumber,    // the text at `consumed` is not a number
    EndOfInput,  // only white space before the end of the text (or a 0x1A byte)
    Overflow,    // the number is beyond the extended range: the overflow fault
};

// `consumed` counts the bytes of the text the reader took: the white space
// before the number, the number itself and any CR bytes among them. The byte
// at `consumed` (if any) was not taken. A 0x1A byte is never taken: it ends
// the text, so reading again from `consumed` gives EndOfInput there, and a
// caller stepping through a text by `consumed` reads what the run reads.
struct NumberRead {
    NumberStatus status = NumberStatus::NoNumber;
    double value = 0;
    std::size_t consumed = 0;
};

// Skips white space, then reads one number with every rule of the program's
// input: CR bytes are dropped, a byte 0x1A ends the text, a number is at
// most 32767 bytes long, and the decimal conversion is the program's own.
CIRCLES_API NumberRead read_number(const char* text, std::size_t size) noexcept;

inline NumberRead read_number(std::string_view text) noexcept { return read_number(text.data(), text.size()); }

}  // namespace circles
