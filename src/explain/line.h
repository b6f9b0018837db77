// The deciding comparison on a number line around the program's D.
#pragma once

#include <string>
#include <vector>

#include "circles/explanation.h"

namespace circles::explain {

// Empty (not present) unless the run answered with a finite D.
DecisionLine decision_line(const RunTrace& trace, const std::vector<std::string>& texts, const ShownVerdict& verdict);

}  // namespace circles::explain
