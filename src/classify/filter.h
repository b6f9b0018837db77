// A binary64 estimate of the relation that decides most pairs without the
// exact evaluation.
//
// The filter squares the centre differences and the radius difference and
// sum in the host's binary64 arithmetic and compares them with a relative
// margin wide enough to cover every rounding of the exact evaluation and of
// the filter itself; filter-bound.md proves the margin. A pair it cannot
// decide that way (near a tie, a squared distance outside its safe range,
// an infinity, a NaN, an overflow) is left to the exact evaluation, so the
// answer, fault and fault step are always those of the exact evaluation.
#pragma once

#include "circles/classify.h"

namespace circles {

// 10 x 2^-53: any margin above 9.07 x 2^-53 is proven right in any rounding
// mode of the host (about 5 x 2^-53 would do when it rounds to nearest).
inline constexpr double kFilterMargin = 0x1.4p-50;

// The filter decides only when its squared distance lies in
// [2^-960, 2^1020): there the exact squared distance is a normal binary64
// value and nothing in the filter's sums overflows.
inline constexpr double kFilterLowestDistance2 = 0x1p-960;
inline constexpr double kFilterHighestDistance2 = 0x1p1020;

// What is left to evaluate exactly of a pair the filter did not decide.
enum class ExactWork : int {
    Everything,        // nothing the filter found is sure: the whole evaluation
    RadiusSum,         // P < D is sure: S against D decides, crossing or apart
    RadiusDifference,  // S against D is sure (`relation`): P against D decides whether enclosed
};

struct FilterVerdict {
    bool decided = false;
    // When decided, the answer; when the radius difference is left, the
    // answer should P < D turn out to hold.
    CircleRelation relation = CircleRelation::Apart;
    ExactWork left = ExactWork::Everything;  // meaningful only when not decided
};

FilterVerdict filter_relation(const Circle& first, const Circle& second) noexcept;

// The same filter with another margin, for tests that show what a smaller
// margin gets wrong.
FilterVerdict filter_relation_with_margin(const Circle& first, const Circle& second, double margin) noexcept;

// The filter's binary64 quantities: the squared distance q and the squares
// p and s of the radius difference and sum, each the sum or product of
// separately rounded binary64 operations.
struct FilterTerms {
    double q = 0;
    double p = 0;
    double s = 0;
};

FilterTerms filter_terms(const Circle& first, const Circle& second) noexcept;

}  // namespace circles
