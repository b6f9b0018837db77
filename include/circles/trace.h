// A run's reading and evaluation step by step, with every value the
// program computed on the way, for tools that show why it gave its answer.
// The traced functions take the same decisions, in the same order, with the
// same operations as the run: what they record is what the run computes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/export.h"
#include "circles/fault.h"
#include "circles/read_number.h"
#include "circles/run.h"
#include "circles/values.h"

namespace circles {

// ---- the reading ----------------------------------------------------------------

// One attempt to read a number. The decimal fields are set when `status` is
// Number or Overflow; `kept`, `scale`, `power` (10^|scale|) and `extended`
// (the signed digits scaled, rounded once) where the route does arithmetic.
struct NumberTrace {
    NumberStatus status = NumberStatus::EndOfInput;
    std::size_t text_size = 0;  // bytes taken for the number, CRs dropped
    int stop_byte = -1;         // for NoNumber: the byte that is no number (-1: none)
    bool negative = false;
    NumberWord word = NumberWord::None;
    std::uint64_t digits = 0;  // the first 19 significant digits
    int digit_count = 0;       // all significant digits
    int point_pos = 0;         // significant digits before the point
    int exp10 = 0;             // the written exponent, capped past +-4932
    ConversionRoute route = ConversionRoute::Zero;
    int kept = 0;
    int scale = 0;
    ExtendedBits power;
    ExtendedBits extended;
    double value = 0;  // the binary64 value stored, when status is Number
};

// Attempts in order, up to the first that is not a Number, or six.
struct ReadingTrace {
    NumberTrace numbers[kCircleNumbers];
    int attempts = 0;
};

// Receives the bytes of number `index` as the reader takes them, CRs
// dropped, in one or more pieces.
struct TextSink {
    void (*append)(void* context, int index, const unsigned char* bytes, std::size_t size) = nullptr;
    void* context = nullptr;
};

// ---- the evaluation -------------------------------------------------------------

// Each operation in the order the evaluation takes them (a FaultStep names
// the group of them that raised a fault).
enum class EvaluationStep : std::uint8_t {
    CentreDifferenceX,        // x1 - x2, extended
    CentreDifferenceY,        // y1 - y2, extended
    SquareX,                  // dx * dx, extended
    SquareY,                  // dy * dy, extended
    SumOfSquares,             // dx^2 + dy^2, extended
    SquaredDistance,          // the sum rounded to binary64: D
    RadiusDifference,         // r1 - r2, extended
    RadiusDifferenceRounded,  // that rounded to binary64: dr
    RadiusDifferenceSquared,  // dr * dr, extended
    Containment,              // dr^2 against D
    RadiusSum,                // r1 + r2, extended
    RadiusSumRounded,         // that rounded to binary64: sr
    RadiusSumSquared,         // sr * sr, extended
    Crossing,                 // sr^2 against D
};
inline constexpr int kEvaluationSteps = 14;

enum class StepFormat : std::uint8_t { Extended, Binary64, Comparison };

constexpr StepFormat step_format(EvaluationStep step) {
    switch (step) {
        case EvaluationStep::SquaredDistance:
        case EvaluationStep::RadiusDifferenceRounded:
        case EvaluationStep::RadiusSumRounded: return StepFormat::Binary64;
        case EvaluationStep::Containment:
        case EvaluationStep::Crossing: return StepFormat::Comparison;
        default: break;
    }
    return StepFormat::Extended;
}

// One step's result in its format, and the faulting exceptions its
// operation raised.
struct StepRecord {
    ExtendedBits extended;
    double binary64 = 0;
    StepOrder order = StepOrder::Unordered;
    bool invalid = false;
    bool overflow = false;
};

// steps[0, steps_run) ran, indexed by EvaluationStep; `result` is what
// classify_circles returns for the same circles.
struct EvaluationTrace {
    StepRecord steps[kEvaluationSteps];
    int steps_run = 0;
    Classification result;
};

CIRCLES_API EvaluationTrace trace_classification(const Circle& first, const Circle& second) noexcept;

// ---- the whole run --------------------------------------------------------------

// `evaluation` is set when six numbers were read; `outcome` is what
// run_circles returns for the same input.
struct RunTrace {
    ReadingTrace reading;
    bool evaluated = false;
    EvaluationTrace evaluation;
    RunOutcome outcome;
};

// Reads from `source` exactly as run_circles does (never past the sixth
// number), handing each number's text to `sink` if it has a function.
CIRCLES_API RunTrace trace_run(ByteSource source, TextSink sink) noexcept;

}  // namespace circles
