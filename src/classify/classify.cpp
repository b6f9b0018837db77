#include "circles/classify.h"

#include <cstdint>

#include "classify/filter.h"
#include "classify/paths.h"
#include "extended/binary64.h"
#include "extended/operations.h"
#include "extended/steps.h"

namespace circles {

namespace {

Extended wide(double value) { return op::from_binary64(value); }

Extended square(Extended value, FpFlags& flags) { return op::mul(value, value, flags); }

// The two roundings in a row, first to extended (the operation), then to
// binary64, decide the radius terms: a single rounding could land elsewhere.
double round_to_binary64(Extended rounded_to_extended, FpFlags& flags) {
    return op::to_binary64(rounded_to_extended, Rounding::NearestEven, flags);
}

Classification faulted(FpFlags flags, ClassifyStep step) { return {CircleRelation::Apart, fault_of(flags), step}; }

// dr > 0 encloses the second circle, otherwise the first is enclosed.
Classification enclosure(bool dr_positive) {
    return {dr_positive ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
}

// ---- ordinary inputs ----------------------------------------------------------
//
// When every input is zero or has a magnitude in [2^-400, 2^401), no step of
// the evaluation can overflow or leave the normal range of either format:
// differences stay below 2^402, squares and their sum below 2^806, and the
// smallest non-zero difference, 2^-452, squares to 2^-904, far above the
// binary64 subnormals. With no infinity, NaN or fault possible, the same
// steps run on unpacked values: the special-value tests, the range checks
// and the packing between steps drop out.

constexpr int kOrdinaryLowestField = binary64::kBias - 400;
constexpr int kOrdinaryHighestField = binary64::kBias + 400;

constexpr bool is_ordinary(double value) {
    const std::uint64_t bits = binary64::bits_of(value);
    const int field = binary64::exponent_field(bits);
    return (field >= kOrdinaryLowestField && field <= kOrdinaryHighestField) || binary64::is_zero(bits);
}

}  // namespace

// The evaluation's steps in order, each rounding a visible call.
Classification classify_ordinary(const Circle& first, const Circle& second) {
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

// Only the squared distance D, the radius difference dr and the radius sum
// sr are ever held as binary64. Near tangency the direction in which D was
// rounded decides: |dr| or sr equal to the distance gives P or S equal to the
// extended sum of squares, which then lies on one side of D.
Classification classify_general(const Circle& first, const Circle& second) {
    FpFlags flags;
    const Extended dx = op::sub(wide(first.x), wide(second.x), flags);
    const Extended dy = op::sub(wide(first.y), wide(second.y), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::CentreDifference);

    const Extended s = op::add(square(dx, flags), square(dy, flags), flags);
    const double distance2 = round_to_binary64(s, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::DistanceRounding);

    const double dr = round_to_binary64(op::sub(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusDifference);

    const Ordering containment = op::compare_binary64(square(wide(dr), flags), distance2, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::Containment);
    if (containment != Ordering::Less) return enclosure(dr > 0);

    const double sr = round_to_binary64(op::add(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusSum);

    const Ordering crossing = op::compare_binary64(square(wide(sr), flags), distance2, flags);
    return {crossing == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart};
}

bool is_ordinary_pair(const Circle& first, const Circle& second) {
    return is_ordinary(first.x) && is_ordinary(first.y) && is_ordinary(first.r) && is_ordinary(second.x) &&
           is_ordinary(second.y) && is_ordinary(second.r);
}

Classification classify_exact(const Circle& first, const Circle& second) {
    return is_ordinary_pair(first, second) ? classify_ordinary(first, second) : classify_general(first, second);
}

// The binary64 filter decides nearly every pair (filter-bound.md proves it
// right); the rest, near a tie or out of its range, take the exact
// evaluation.
Classification classify_circles(const Circle& first, const Circle& second) noexcept {
    if (const FilterVerdict verdict = filter_relation(first, second); verdict.decided) return {verdict.relation};
    return classify_exact(first, second);
}

}  // namespace circles
