// The floating-point environment of a run, kept by the program's own
// arithmetic instead of the host FPU.
//
// Every result has a 64-bit significand and is rounded to nearest, ties to
// even; underflow is gradual and, like inexactness and denormal operands,
// never stops a run. Invalid operation and overflow are faults: the first
// one raised ends the evaluation without an answer. The arithmetic records
// division by zero too, but a run divides only by powers of ten, so that
// flag is never raised there and amounts to no fault.
#pragma once

#include <cstdint>

#include "circles/fault.h"

namespace circles {

// The IEEE exception flags the extended operations record, as raised by one
// or more operations: the two that fault (invalid operation, overflow) and
// division by zero, which the program's evaluation never raises and which
// faults nothing (fault_of ignores it). Inexact and underflow are not
// recorded.
struct FpFlags {
    std::uint8_t raised = 0;
};

inline constexpr std::uint8_t kFlagInvalid = 1;       // invalid operation
inline constexpr std::uint8_t kFlagDivideByZero = 2;  // exact infinity from finite operands
inline constexpr std::uint8_t kFlagOverflow = 4;      // rounded result beyond the format

inline void raise_flag(FpFlags& flags, std::uint8_t flag) { flags.raised |= flag; }

// The fault that raised flags amount to. The classifier tests the flags
// once per step of its evaluation, after a group of operations (both centre
// differences; the two squares, their sum and its rounding; a radius term
// and its rounding; a square and its comparison). One operation raises at
// most one flag, and within a group an invalid operation leaves a NaN,
// which no later operation of the group turns into an overflow: so at most
// one fault is ever raised when the flags are tested, and the order of the
// tests below never decides.
constexpr Fault fault_of(FpFlags flags) {
    if (flags.raised & kFlagInvalid) return Fault::InvalidOperation;
    if (flags.raised & kFlagOverflow) return Fault::Overflow;
    return Fault::None;
}

}  // namespace circles
