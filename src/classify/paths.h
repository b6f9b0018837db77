// The evaluation's paths, each giving the same classification wherever it
// applies; classify_circles picks the fastest one that does. Separate so
// that tests can hold each against the others.
#pragma once

#include "circles/classify.h"
#include "classify/filter.h"

namespace circles {

// The fixed sequence of extended operations, for every input: infinities,
// NaNs and faults included.
Classification classify_general(const Circle& first, const Circle& second);

// Every input zero or of magnitude in [2^-400, 2^401): then no step can
// fault or leave the normal range, and the same steps run on unpacked
// values without the special-value tests.
bool is_in_range_pair(const Circle& first, const Circle& second);
Classification classify_in_range(const Circle& first, const Circle& second);

// All six inputs of magnitude in [2^-256, 2^256), zeros excluded: a part of
// the range above that is quicker to test.
bool is_in_narrow_range_pair(const Circle& first, const Circle& second);

// The same for a pair the filter left undecided with one radius term to
// evaluate (verdict.left is not Everything): only that term is compared
// with D, the other comparison's outcome taken from the filter.
Classification classify_rest_in_range(const Circle& first, const Circle& second, FilterVerdict verdict);

// The exact evaluation: classify_in_range where it applies, otherwise
// classify_general.
Classification classify_exact(const Circle& first, const Circle& second);

}  // namespace circles
