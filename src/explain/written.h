// A number's text as written, as an exact value: every digit counts, not
// only the 19 the conversion keeps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exact.h"

namespace circles::explain {

// mantissa x 10^exp10, with all the written significant digits in the
// mantissa.
struct Written {
    bool negative = false;
    Integer mantissa;
    long exp10 = 0;
    long digits = 0;  // in the mantissa: from the first to the last that is not 0
};

// Values of more than this many digits before the point, or whose first
// significant digit lies further than this after it, are beyond the exact
// comparison's reach: the work grows with the magnitude, and such a number
// reads as infinity or zero. Leading and trailing zeros do not count.
inline constexpr long kWrittenExponentReach = 20000;

// Empty for the special words and for a text beyond reach. `text` is a
// whole number as the reader took it.
std::optional<Written> written_value(const std::string& text);

Rational rational_of(const Written& written);

// The six texts as integers over one common power of ten: number i is
// values[i] x 10^exp10. Integers keep exact work on long decimals cheap:
// a rational would reduce every result by a gcd of the whole length.
struct CommonScale {
    Integer values[kCircleNumbers];
    long exp10 = 0;  // at most 0
};

// Empty, with the reason, for a word (INF, NAN) or a text beyond reach.
std::optional<CommonScale> common_scale(const std::vector<std::string>& texts, NoExactAnswer& missing);

}  // namespace circles::explain
