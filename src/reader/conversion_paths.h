// The decimal conversion's two paths, each giving the same binary64 value
// wherever it applies; decimal_to_binary64 takes the ordinary one for
// scales up to 10^27 (kLargestExactScale) and the far one beyond. Separate
// so that tests can hold them against each other.
#pragma once

#include <cstdint>

#include "reader/decimal.h"
#include "reader/powers_of_ten.h"

namespace circles {

// The conversion's route: the digits it keeps, the scale they take, and
// whether that scale is the ordinary path's.
constexpr int kept_digits(const DecimalText& text) {
    return text.digit_count < kMaxSignificantDigits ? text.digit_count : kMaxSignificantDigits;
}

constexpr int scale_of(const DecimalText& text) { return text.exp10 + text.point_pos - kept_digits(text); }

// A written exponent beyond the format's reach decides by itself, even
// where the point brings the scale back.
constexpr bool exponent_in_reach(const DecimalText& text) {
    return text.exp10 >= -kMaxExponent10 && text.exp10 <= kMaxExponent10;
}

constexpr bool is_ordinary(const DecimalText& text, int scale) {
    return exponent_in_reach(text) && scale >= -kLargestExactScale && scale <= kLargestExactScale;
}

// digits x 10^scale for 1 <= digits < 10^19 and |scale| <= 27: the power
// of ten is exact, one rounding to extended, one to binary64, no fault.
double convert_ordinary(std::uint64_t digits, int scale, bool negative);

// The same value by the general operations, for any scale and any written
// exponent: the power of ten built from the table, the overflow fault, and
// the narrowing of the whole extended range.
Conversion convert_far(const DecimalText& text, int scale);

}  // namespace circles
