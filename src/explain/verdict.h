// What the run answered, what exact arithmetic answers on the numbers as
// written and as read, and which roundings made the difference.
#pragma once

#include <string>
#include <vector>

#include "circles/explanation.h"

namespace circles::explain {

ShownVerdict judge(const RunTrace& trace, const std::vector<std::string>& texts, const std::vector<ShownStep>& steps);

}  // namespace circles::explain
