// Reading numbers and circles from prepared input.
#pragma once

#include "circles/classify.h"
#include "circles/run.h"
#include "fpenv/fpenv.h"
#include "reader/decimal.h"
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

// scan_real without the conversion, for tools that show the reading: the
// same bytes taken, and the number as scanned when `status` is Number.
struct ScannedText {
    ScanStatus status = ScanStatus::NoNumber;
    DecimalText text;
};

ScannedText scan_real_text(InputBuffer& input);

// `count` numbers were stored, in the order first x, y, r, second x, y, r;
// -1 when input ended before the first. Slots no number filled are left as
// they were. A fault stops reading at the faulting number.
struct ReadResult {
    int count = 0;
    Fault fault = Fault::None;
};

ReadResult read_circles(InputBuffer& input, Circle& first, Circle& second);

// The reading loop, written once for the run (read_circles) and its trace
// (trace_reading): up to six numbers, each after its white space, stopping
// at the first that is not a number. `scan(index)` reads number `index` at
// the current position and returns what scan_real would, keeping or
// recording it as it likes.
template <typename Scan>
ReadResult read_numbers(InputBuffer& input, Scan&& scan) {
    int count = 0;
    for (int index = 0; index < kCircleNumbers; ++index) {
        skip_white_space(input);
        const ScanResult scanned = scan(index);
        switch (scanned.status) {
            case ScanStatus::Number: ++count; break;
            case ScanStatus::NoNumber: return {count, Fault::None};
            case ScanStatus::EndOfInput: return {count > 0 ? count : -1, Fault::None};
            case ScanStatus::Faulted: return {count, scanned.fault};
        }
    }
    return {count, Fault::None};
}

}  // namespace circles
