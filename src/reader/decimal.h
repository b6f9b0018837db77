// A decimal number as scanned, and its conversion to binary64.
//
// The conversion keeps at most 19 significant digits, scales them by a power
// of ten built from a small table in the extended format, and narrows the
// result to binary64. It is deliberately not the correctly rounded
// conversion: every step is fixed so that the same text gives the same bits
// everywhere.
#pragma once

#include <cstdint>

#include "circles/values.h"
#include "extended/extended.h"
#include "fpenv/fpenv.h"

namespace circles {

inline constexpr int kMaxSignificantDigits = 19;
inline constexpr int kMaxExponent10 = 4932;
// The most bytes one number may take; the next byte ends it as the end of
// the input would.
inline constexpr int kMaxNumberLength = 32767;

struct DecimalText {
    bool negative = false;
    NumberWord special = NumberWord::None;
    std::uint64_t digits = 0;  // the first 19 significant digits, exactly
    int digit_count = 0;       // significant digits, including dropped ones
    int point_pos = 0;         // significant digits before the point (negative: zeros after it)
    int exp10 = 0;             // the written exponent; accumulation stops once past +-4932
};

struct Conversion {
    double value = 0;
    Fault fault = Fault::None;
};

Conversion decimal_to_binary64(const DecimalText& text);

// What the conversion did on the way, for tools that show the reading.
// `kept` and `scale` are set from Ordinary on; `power` (10^|scale|) and
// `extended` (the signed, scaled digits) on the Ordinary and Far paths.
// `result` is what decimal_to_binary64 returns.
struct ConversionSteps {
    ConversionRoute route = ConversionRoute::Zero;
    int kept = 0;
    int scale = 0;
    Extended power;
    Extended extended;
    Conversion result;
};

ConversionSteps decimal_to_binary64_steps(const DecimalText& text);

}  // namespace circles
