// Reading numbers and circles from prepared input.
#pragma once

#include "circles/classify.h"
#include "fpenv/fpenv.h"
#include "reader/input_buffer.h"

namespace circles {

enum class ScanStatus {
    Number,      // a value was produced
    NoNumber,    // the text is not a number; the stopping byte stays unread
    EndOfInput,  // input ended before any byte of a number
    Faulted,     // the conversion raised `fault`; nothing more is read
};

struct ScanResult {
    ScanStatus status = ScanStatus::NoNumber;
    double value = 0;
    Fault fault = Fault::None;
};

// Reads one number at the current position (leading white space must have
// been skipped) and converts it.
ScanResult scan_real(InputBuffer& input);

// `count` numbers were stored, in the order first x, y, r, second x, y, r;
// -1 when input ended before the first. Slots no number filled are left as
// they were. A fault stops reading at the faulting number.
struct ReadResult {
    int count = 0;
    Fault fault = Fault::None;
};

ReadResult read_circles(InputBuffer& input, Circle& first, Circle& second);

}  // namespace circles
