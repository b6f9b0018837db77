// One run of the program, apart from the console: read two circles,
// classify them, and say what the run writes and how it ends.
#pragma once

#include <cstddef>

#include "classify/circle.h"
#include "fpenv/fpenv.h"
#include "reader/byte_source.h"

namespace circles {

enum class RunEnd {
    Answer,      // six numbers read and classified
    ShortInput,  // fewer than six numbers: nothing to classify
    Faulted,     // an arithmetic fault stopped the run
};

struct RunOutcome {
    RunEnd end = RunEnd::Answer;
    CircleRelation relation = CircleRelation::Apart;  // when end is Answer
    int numbers_read = 0;                              // when end is ShortInput
    Fault fault = Fault::None;                         // when end is Faulted
};

RunOutcome run_circles(ByteSource source);

// What the run writes: the answer line for standard output, or one line
// for standard error. Every line ends in CR LF.
struct RunText {
    char bytes[64] = {};
    std::size_t size = 0;
    bool to_error = false;
};

RunText run_text(const RunOutcome& outcome);

// 0 after an answer, 2 for short input, 3 for an invalid operation, 4 for
// an overflow, 5 for a division by zero.
int exit_status(const RunOutcome& outcome);

}  // namespace circles
