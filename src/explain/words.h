// The words both renderings print for the explanation's enumerations, and
// the verdict's summary sentence: one place, so that the text and the JSON
// say the same.
#pragma once

#include <string>

#include "circles/explanation.h"

namespace circles::explain {

const char* number_name(int index);  // x1, y1, r1, x2, y2, r2
const char* status_word(NumberStatus status);
const char* number_word(NumberWord word);  // "INF", "NAN" or ""
const char* route_word(ConversionRoute route);
const char* direction_word(RoundingDirection direction);  // "" when Unknown
const char* step_name(EvaluationStep step);               // "dx", "D", "dr^2 : D", ...
const char* step_operation(EvaluationStep step);          // what it computes, in words
const char* step_prose(EvaluationStep step);              // the same without the formats' names
const char* stage_word(Stage stage);                      // "written", "stored", "computed"
const char* quantity_word(LineQuantity quantity);         // "distance", "radii"
const char* format_word(StepFormat format);
const char* order_word(StepOrder order);
const char* end_word(RunEnd end);
const char* fault_word(Fault fault);
const char* fault_step_word(const ShownVerdict& verdict);  // "reading", "centre difference", ...
const char* comparison_word(Comparison comparison);
const char* missing_reason(NoExactAnswer missing);

// The verdict in a sentence or two.
std::string summary(const ShownVerdict& verdict);

}  // namespace circles::explain
