#include "circles/classify.h"

#include <cstdint>

#include "classify/filter.h"
#include "classify/general_evaluation.h"
#include "classify/in_range_steps.h"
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

// The squared distance D: the centre differences rounded to extended,
// squared, summed, rounded to extended and then to binary64.
static Unpacked squared_distance_in_range(const Circle& first, const Circle& second) {
    using namespace in_range;
    const Unpacked dx = sum_to_extended(first.x, second.x, true);
    const Unpacked dy = sum_to_extended(first.y, second.y, true);
    return round_to_binary64(add_squares(square(dx), square(dy)));
}

// The radius difference (`sum` false) or sum, rounded to extended and then
// to binary64: a single rounding could land elsewhere.
static Unpacked radius_term_in_range(const Circle& first, const Circle& second, bool sum) {
    return in_range::round_to_binary64(in_range::sum_to_extended(first.r, second.r, !sum));
}

// The evaluation's steps in order, each rounding a visible call.
Classification classify_in_range(const Circle& first, const Circle& second) {
    using namespace in_range;
    const Unpacked distance2 = squared_distance_in_range(first, second);
    const Unpacked dr = radius_term_in_range(first, second, false);
    if (compare_magnitudes(square(dr), distance2) != Ordering::Less) return enclosure(!dr.sign && !is_zero(dr));

    const Unpacked sr = radius_term_in_range(first, second, true);
    return {compare_magnitudes(square(sr), distance2) == Ordering::Greater ? CircleRelation::Crossing
                                                                           : CircleRelation::Apart};
}

// One radius term against D, the other comparison's outcome known from the
// filter (filter.h): the radius sum when P < D is sure, the radius
// difference when the sum's comparison is sure and `verdict.relation`
// holds its answer. Both ways are one sequence of steps, the term chosen by
// a sign, and the answer picked by arithmetic: which way a pair near a tie
// goes is as likely one as the other.
Classification classify_rest_in_range(const Circle& first, const Circle& second, FilterVerdict verdict) {
    using namespace in_range;
    CIRCLES_EXPECT(verdict.left != ExactWork::Everything);
    const bool sum = verdict.left == ExactWork::RadiusSum;
    const Unpacked distance2 = squared_distance_in_range(first, second);
    const Unpacked term = radius_term_in_range(first, second, sum);
    const Ordering order = compare_magnitudes(square(term), distance2);
    // The sum: crossing when S > D, apart otherwise. The difference:
    // enclosed when P >= D, by the sign of dr, otherwise the filter's answer.
    // Chosen by masks: each condition goes either way on such pairs.
    auto code = [](CircleRelation relation) { return static_cast<std::uint64_t>(static_cast<int>(relation)); };
    const std::uint64_t enclosure =
        blend(mask_of(!term.sign && !is_zero(term)), code(CircleRelation::FirstEnclosesSecond),
              code(CircleRelation::SecondEnclosesFirst));
    const std::uint64_t by_difference = blend(mask_of(order != Ordering::Less), enclosure, code(verdict.relation));
    const std::uint64_t by_sum = code(order == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart);
    return {static_cast<CircleRelation>(static_cast<int>(blend(mask_of(sum), by_sum, by_difference)))};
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

// A narrower range that one subtraction and an OR test for all six
// inputs: a magnitude in [2^-256, 2^256), shifted left past the sign, less
// the lowest one, stays below 2^62 (a width of 512 binades); below the
// range it wraps round past that, and so does a zero.
bool is_in_narrow_range_pair(const Circle& first, const Circle& second) {
    constexpr std::uint64_t kLowest = static_cast<std::uint64_t>(binary64::kBias - 256)
                                      << (binary64::kFractionBits + 1);
    static_assert(kInRangeLowestField <= binary64::kBias - 256 && binary64::kBias + 255 <= kInRangeHighestField);
    auto offset = [](double value) { return (binary64::bits_of(value) << 1) - kLowest; };
    const std::uint64_t any =
        offset(first.x) | offset(first.y) | offset(first.r) | offset(second.x) | offset(second.y) | offset(second.r);
    return any < (1ull << 62);
}

Classification classify_exact(const Circle& first, const Circle& second) {
    return is_in_range_pair(first, second) ? classify_in_range(first, second) : classify_general(first, second);
}

namespace {

// The pairs the filter leaves, apart from its own code: kept inline, the
// exact evaluation's registers would be saved and restored on every call.
[[gnu::noinline]] Classification classify_undecided(const Circle& first, const Circle& second, FilterVerdict verdict) {
    if (verdict.left != ExactWork::Everything && is_in_narrow_range_pair(first, second)) {
        return classify_rest_in_range(first, second, verdict);
    }
    return classify_exact(first, second);
}

}  // namespace

// The binary64 filter decides nearly every pair (filter-bound.md proves it
// right); the rest, near a tie or out of its range, take the exact
// evaluation.
Classification classify_circles(const Circle& first, const Circle& second) noexcept {
    const FilterVerdict verdict = filter_relation(first, second);
    if (verdict.decided) return {verdict.relation};
    return classify_undecided(first, second, verdict);
}

}  // namespace circles
