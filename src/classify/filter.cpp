// Compiled with -ffp-contract=off (see CMakeLists.txt): a fused
// multiply-add would round once where the bound counts two roundings, and
// fuse differently on different targets.
#include "classify/filter.h"

#include <cfloat>

// The same for compilers that honour the standard pragma.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace circles {

// Every binary64 operation below must round to binary64 at once, not to a
// wider format kept in registers.
static_assert(FLT_EVAL_METHOD == 0, "the filter needs binary64 operations rounded to binary64");

FilterTerms filter_terms(const Circle& first, const Circle& second) noexcept {
    const double dx = first.x - second.x;
    const double dy = first.y - second.y;
    const double dx2 = dx * dx;
    const double dy2 = dy * dy;
    const double dr = first.r - second.r;
    const double sr = first.r + second.r;
    return {dx2 + dy2, dr * dr, sr * sr};
}

// `a` exceeds `b` by more than margin x (a + b). False whenever a value is a
// NaN or the margin overflows to infinity: an undecided pair goes on to the
// exact evaluation.
static bool clearly_above(double a, double b, double margin) { return a - b > margin * (a + b); }

FilterVerdict filter_relation_with_margin(const Circle& first, const Circle& second, double margin) noexcept {
    const FilterTerms t = filter_terms(first, second);
    const bool in_range = t.q >= kFilterLowestDistance2 && t.q < kFilterHighestDistance2;
    const bool enclosed = clearly_above(t.p, t.q, margin);
    const bool not_enclosed = clearly_above(t.q, t.p, margin);
    const bool crossing = clearly_above(t.s, t.q, margin);
    const bool apart = clearly_above(t.q, t.s, margin);
    // Combined with bitwise operators and arithmetic, not branches: on fresh
    // input every one of these tests is as likely to go one way as the other.
    const bool decided = in_range & (enclosed | (not_enclosed & (crossing | apart)));
    // Enclosed: 2 when r1 > r2 (the sign of the exact radius difference,
    // which its roundings keep), otherwise -2.
    const int enclosure = 4 * static_cast<int>(first.r > second.r) - 2;
    const int code = enclosed ? enclosure : static_cast<int>(crossing);
    // Each of the four tests is sure on its own (filter-bound.md), so an
    // undecided pair in range needs only the comparison the filter left
    // open: the radius sum when P < D is sure (then the sum's two tests
    // failed, or it would be decided), the radius difference when one of
    // the sum's tests holds.
    const int left = static_cast<int>(in_range) *
                     (static_cast<int>(not_enclosed) * static_cast<int>(ExactWork::RadiusSum) +
                      static_cast<int>(crossing | apart) * static_cast<int>(ExactWork::RadiusDifference));
    return {decided, static_cast<CircleRelation>(code), static_cast<ExactWork>(left)};
}

FilterVerdict filter_relation(const Circle& first, const Circle& second) noexcept {
    return filter_relation_with_margin(first, second, kFilterMargin);
}

}  // namespace circles
