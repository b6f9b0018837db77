// The explanation printed for a person (aligned, one step a line, within
// 80 columns) or as one JSON document for tools.
#pragma once

#include <string>

#include "explanation.h"

namespace circles::explain {

std::string text_report(const Explanation& explanation);
std::string json_report(const Explanation& explanation);

}  // namespace circles::explain
