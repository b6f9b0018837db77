// One whole run of the program: the bytes of its standard input in, what it
// writes and how it ends out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/export.h"
#include "circles/fault.h"

namespace circles {

// x1 y1 r1 x2 y2 r2.
inline constexpr int kCircleNumbers = 6;

enum class RunEnd : std::uint8_t {
    Answer,      // six numbers read and classified
    ShortInput,  // fewer than six numbers: nothing to classify
    Faulted,     // an arithmetic fault stopped the run
};

struct RunOutcome {
    RunEnd end = RunEnd::Answer;
    CircleRelation relation = CircleRelation::Apart;  // when end is Answer
    // The numbers read before the run ended: 6 once it classified, fewer
    // for a short input or a number whose reading faulted.
    int numbers_read = 0;
    Fault fault = Fault::None;               // when end is Faulted
    FaultStep fault_step = FaultStep::None;  // when end is Faulted: Reading, or the classification's
};

// What the run writes: the answer line for standard output, or one line for
// standard error. Every line ends in CR LF.
struct RunText {
    char bytes[64] = {};
    std::size_t size = 0;
    bool to_error = false;
};

// Reads the run's input from `source` (never past the sixth number) and
// classifies it.
CIRCLES_API RunOutcome run_circles(ByteSource source) noexcept;

CIRCLES_API RunText run_text(const RunOutcome& outcome) noexcept;

// 0 after an answer, 2 for short input, 3 for an invalid operation, 4 for
// an overflow.
CIRCLES_API int exit_status(const RunOutcome& outcome) noexcept;

// A whole run with what it wrote and the numbers it read.
struct RunResult {
    RunOutcome outcome;
    RunText text;
    int exit_status = 0;
    // The first outcome.numbers_read values are the binary64 numbers read,
    // x1 y1 r1 x2 y2 r2 in order; the others are 0.
    double numbers[kCircleNumbers] = {};
};

CIRCLES_API RunResult run_source(ByteSource source) noexcept;

// The whole run on an input held in memory.
CIRCLES_API RunResult run_input(const char* bytes, std::size_t size) noexcept;

inline RunResult run_input(std::string_view input) noexcept { return run_input(input.data(), input.size()); }

}  // namespace circles
