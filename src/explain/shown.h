// Values and roundings as the reports show them.
#pragma once

#include "circles/explanation.h"
#include "exact.h"

namespace circles::explain {

ShownValue show_extended(ExtendedBits bits);
ShownValue show_binary64(double value);
ShownRounding show_rounding(const Rounding& rounding);
// A plain ratio, such as a share of a gap.
std::string show_ratio(const Rational& ratio);

}  // namespace circles::explain
