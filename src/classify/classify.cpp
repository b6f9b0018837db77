#include "classify/classify.h"

#include "extended/operations.h"

namespace circles {

namespace {

Extended wide(double value) { return op::from_binary64(value); }

Extended square(Extended value, FpFlags& flags) { return op::mul(value, value, flags); }

// The two roundings in a row, first to extended, then to binary64, decide
// the radius terms: a single rounding could land elsewhere.
double rounded_twice(Extended exact_rounded_to_extended, FpFlags& flags) {
    return op::to_binary64(exact_rounded_to_extended, Rounding::NearestEven, flags);
}

Classification faulted(FpFlags flags, ClassifyStep step) {
    return {CircleRelation::Apart, fault_of(flags), step};
}

}  // namespace

// Only the squared distance D, the radius difference dr and the radius sum
// sr are ever held as binary64. Near tangency the direction in which D was
// rounded decides: |dr| or sr equal to the distance gives P or S equal to the
// extended sum of squares, which then lies on one side of D.
Classification classify_circles(const Circle& first, const Circle& second) {
    FpFlags flags;
    const Extended dx = op::sub(wide(first.x), wide(second.x), flags);
    const Extended dy = op::sub(wide(first.y), wide(second.y), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::CentreDifference);

    const Extended s = op::add(square(dx, flags), square(dy, flags), flags);
    const double distance2 = op::to_binary64(s, Rounding::NearestEven, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::DistanceRounding);

    const double dr = rounded_twice(op::sub(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusDifference);

    const Ordering containment = op::compare_binary64(square(wide(dr), flags), distance2, flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::Containment);
    if (containment != Ordering::Less) {
        return {dr > 0 ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
    }

    const double sr = rounded_twice(op::add(wide(first.r), wide(second.r), flags), flags);
    if (fault_of(flags) != Fault::None) return faulted(flags, ClassifyStep::RadiusSum);

    const Ordering crossing = op::compare_binary64(square(wide(sr), flags), distance2, flags);
    return {crossing == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart};
}

}  // namespace circles
