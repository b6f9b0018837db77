// The decimal conversion's two paths, each giving the same binary64 value
// wherever it applies; decimal_to_binary64 takes the ordinary one for
// scales up to 10^27 (kLargestExactScale) and the far one beyond. Separate
// so that tests can hold them against each other.
#pragma once

#include <cstdint>

#include "reader/decimal.h"
#include "reader/powers_of_ten.h"

namespace circles {

// digits x 10^scale for 1 <= digits < 10^19 and |scale| <= 27: the power
// of ten is exact, one rounding to extended, one to binary64, no fault.
double convert_ordinary(std::uint64_t digits, int scale, bool negative);

// The same value by the general operations, for any scale and any written
// exponent: the power of ten built from the table, the overflow fault, and
// the narrowing of the whole extended range.
Conversion convert_far(const DecimalText& text, int scale);

}  // namespace circles
