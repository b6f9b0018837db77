// Why a run ended without an answer.
#pragma once

#include <cstdint>

namespace circles {

// Overflow: a number beyond the extended range, or a squared distance,
// radius difference or radius sum beyond binary64. Invalid operation:
// infinities of one sign subtracted, or a NaN compared. Division by zero
// cannot arise: the only divisions are the reader's, by powers of ten.
enum class Fault : std::uint8_t {
    None,
    InvalidOperation,
    Overflow,
};

}  // namespace circles
