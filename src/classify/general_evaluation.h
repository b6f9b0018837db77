// The fixed sequence of extended operations, for every input (infinities,
// NaNs and faults included), written once for the classifier and for the
// traced evaluation that shows it step by step.
#pragma once

#include "circles/classify.h"
#include "circles/trace.h"
#include "extended/operations.h"
#include "fpenv/fpenv.h"

namespace circles {

// `observer` is shown each step's result with the flags that step alone
// raised, and hands the result back: extended(step, Extended, FpFlags),
// binary64(step, double, FpFlags), comparison(step, Ordering, FpFlags).
// The faults are looked for where the steps are grouped, in the flags of
// the whole group.
template <typename Observer>
Classification evaluate_general(const Circle& first, const Circle& second, Observer& observer) {
    using Step = EvaluationStep;
    FpFlags flags;
    auto gather = [&flags](FpFlags own) { flags.raised |= own.raised; };
    auto wide = [](double value) { return op::from_binary64(value); };
    auto sub = [&](Step step, Extended a, Extended b) {
        FpFlags own;
        const Extended result = op::sub(a, b, own);
        gather(own);
        return observer.extended(step, result, own);
    };
    auto add = [&](Step step, Extended a, Extended b) {
        FpFlags own;
        const Extended result = op::add(a, b, own);
        gather(own);
        return observer.extended(step, result, own);
    };
    auto square = [&](Step step, Extended a) {
        FpFlags own;
        const Extended result = op::mul(a, a, own);
        gather(own);
        return observer.extended(step, result, own);
    };
    // The radius terms are rounded twice in a row, first to extended (the
    // operation), then here to binary64: a single rounding could land
    // elsewhere.
    auto round_to_binary64 = [&](Step step, Extended a) {
        FpFlags own;
        const double result = op::to_binary64(a, Rounding::NearestEven, own);
        gather(own);
        return observer.binary64(step, result, own);
    };
    auto compare = [&](Step step, Extended a, double b) {
        FpFlags own;
        const Ordering result = op::compare_binary64(a, b, own);
        gather(own);
        return observer.comparison(step, result, own);
    };
    auto faulted = [&flags](FaultStep step) { return Classification{CircleRelation::Apart, fault_of(flags), step}; };

    const Extended dx = sub(Step::CentreDifferenceX, wide(first.x), wide(second.x));
    const Extended dy = sub(Step::CentreDifferenceY, wide(first.y), wide(second.y));
    if (fault_of(flags) != Fault::None) return faulted(FaultStep::CentreDifference);

    // In their order: an observer sees the steps as the evaluation meets them.
    const Extended dx2 = square(Step::SquareX, dx);
    const Extended dy2 = square(Step::SquareY, dy);
    const Extended s = add(Step::SumOfSquares, dx2, dy2);
    const double distance2 = round_to_binary64(Step::SquaredDistance, s);
    if (fault_of(flags) != Fault::None) return faulted(FaultStep::DistanceRounding);

    const Extended difference = sub(Step::RadiusDifference, wide(first.r), wide(second.r));
    const double dr = round_to_binary64(Step::RadiusDifferenceRounded, difference);
    if (fault_of(flags) != Fault::None) return faulted(FaultStep::RadiusDifference);

    const Ordering containment = compare(Step::Containment, square(Step::RadiusDifferenceSquared, wide(dr)), distance2);
    if (fault_of(flags) != Fault::None) return faulted(FaultStep::Containment);
    if (containment != Ordering::Less) {
        return {dr > 0 ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst};
    }

    const Extended sum = add(Step::RadiusSum, wide(first.r), wide(second.r));
    const double sr = round_to_binary64(Step::RadiusSumRounded, sum);
    if (fault_of(flags) != Fault::None) return faulted(FaultStep::RadiusSum);

    const Ordering crossing = compare(Step::Crossing, square(Step::RadiusSumSquared, wide(sr)), distance2);
    return {crossing == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart};
}

}  // namespace circles
