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

// The IEEE exception flags that can fault, as raised by one or more
// operations. Exceptions that never fault are not recorded.
struct FpFlags {
    std::uint8_t raised = 0;
};

inline constexpr std::uint8_t kFlagInvalid = 1;       // invalid operation
inline constexpr std::uint8_t kFlagDivideByZero = 2;  // exact infinity from finite operands
inline constexpr std::uint8_t kFlagOverflow = 4;      // rounded result beyond the format

inline void raise_flag(FpFlags& flags, std::uint8_t flag) { flags.raised |= flag; }

// The fault that the flags raised by a single operation amount to. One
// operation raises at most one of the three, so no order between them is
// needed.
constexpr Fault fault_of(FpFlags flags) {
    if (flags.raised & kFlagInvalid) return Fault::InvalidOperation;
    if (flags.raised & kFlagOverflow) return Fault::Overflow;
    return Fault::None;
}

}  // namespace circles
