#include "circles/classify.h"

#include <cstdint>

#include "classify/filter.h"
#include "classify/general_evaluation.h"
#include "classify/paths.h"
#include "extended/binary64.h"
#include "extended/operations.h"
#include "extended/steps.h"

namespace circles {

namespace {

// dr > 0 encloses the second circle, otherwise the first is enclosed.
Classification enclosure(bool dr_positive) {
    return {dr_positive ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
}

// ---- inputs in range ------------------------------------------------------------
//
// When every input is zero or has a magnitude in [2^-400, 2^401), no step of
// the evaluation can overflow or leave the normal range of either format:
// differences stay below 2^402, squares and their sum below 2^806, and the
// smallest non-zero difference, 2^-452, squares to 2^-904, far above the
// binary64 subnormals. With no infinity, NaN or fault possible, the same
// steps run on unpacked values: the special-value tests, the range checks
// and the packing between steps drop out.

constexpr int kInRangeLowestField = binary64::kBias - 400;
constexpr int kInRangeHighestField = binary64::kBias + 400;

constexpr bool is_in_range(double value) {
    const std::uint64_t bits = binary64::bits_of(value);
    const int field = binary64::exponent_field(bits);
    return (field >= kInRangeLowestField && field <= kInRangeHighestField) || binary64::is_zero(bits);
}

}  // namespace

// The evaluation's steps in order, each rounding a visible call.
Classification classify_in_range(const Circle& first, const Circle& second) {
    using namespace step;
    const Unpacked dx = subtract(unpack_binary64(first.x), unpack_binary64(second.x));
    const Unpacked dy = subtract(unpack_binary64(first.y), unpack_binary64(second.y));
    const Unpacked distance2 = round_to_binary64(add(square(dx), square(dy)));

    const Unpacked r1 = unpack_binary64(first.r), r2 = unpack_binary64(second.r);
    const Unpacked dr = round_to_binary64(subtract(r1, r2));
    if (compare(square(dr), distance2) != Ordering::Less) return enclosure(!dr.sign && !is_zero(dr));

    const Unpacked sr = round_to_binary64(add(r1, r2));
    return {compare(square(sr), distance2) == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart};
}

namespace {

// The classifier watches no step.
struct Unobserved {
    static Extended extended(EvaluationStep, Extended value, FpFlags) { return value; }
    static double binary64(EvaluationStep, double value, FpFlags) { return value; }
    static Ordering comparison(EvaluationStep, Ordering ordering, FpFlags) { return ordering; }
};

}  // namespace

// Only the squared distance D, the radius difference dr and the radius sum
// sr are ever held as binary64. Near tangency the direction in which D was
// rounded decides: |dr| or sr equal to the distance gives P or S equal to the
// extended sum of squares, which then lies on one side of D.
Classification classify_general(const Circle& first, const Circle& second) {
    Unobserved none;
    return evaluate_general(first, second, none);
}

bool is_in_range_pair(const Circle& first, const Circle& second) {
    return is_in_range(first.x) && is_in_range(first.y) && is_in_range(first.r) && is_in_range(second.x) &&
           is_in_range(second.y) && is_in_range(second.r);
}

Classification classify_exact(const Circle& first, const Circle& second) {
    return is_in_range_pair(first, second) ? classify_in_range(first, second) : classify_general(first, second);
}

// The binary64 filter decides nearly every pair (filter-bound.md proves it
// right); the rest, near a tie or out of its range, take the exact
// evaluation.
Classification classify_circles(const Circle& first, const Circle& second) noexcept {
    if (const FilterVerdict verdict = filter_relation(first, second); verdict.decided) return {verdict.relation};
    return classify_exact(first, second);
}

}  // namespace circles
