// The fixed sequence of extended operations, for every input (infinities,
// NaNs and faults included), written once for the classifier and for the
// traced evaluation that shows it step by step.
#pragma once

#include "circles/classify.h"
#include "circles/trace.h"
#include "extended/operations.h"
#include "fpenv/fpenv.h"

namespace circles {

// Shows `observer` one step's result with the flags that step alone raised;
// the observer hands the result back.
template <typename Observer>
Extended show_step(Observer& observer, EvaluationStep step, Extended result, FpFlags own) {
    return observer.extended(step, result, own);
}
template <typename Observer>
double show_step(Observer& observer, EvaluationStep step, double result, FpFlags own) {
    return observer.binary64(step, result, own);
}
template <typename Observer>
Ordering show_step(Observer& observer, EvaluationStep step, Ordering result, FpFlags own) {
    return observer.comparison(step, result, own);
}

// `observer` is shown each step's result with the flags that step alone
// raised, and hands the result back: extended(step, Extended, FpFlags),
// binary64(step, double, FpFlags), comparison(step, Ordering, FpFlags).
// The faults are looked for where the steps are grouped, in the flags of
// the whole group.
template <typename Observer>
Classification evaluate_general(const Circle& first, const Circle& second, Observer& observer) {
    using Step = EvaluationStep;
    FpFlags flags;
    // One step: `operation` on `operands` with flags of its own, which join
    // the group's, and its result shown.
    auto run = [&flags, &observer](Step step, auto operation, auto... operands) {
        FpFlags own;
        const auto result = operation(operands..., own);
        flags.raised |= own.raised;
        return show_step(observer, step, result, own);
    };
    auto wide = [](double value) { return op::from_binary64(value); };
    auto sub = [&run](Step step, Extended a, Extended b) { return run(step, op::sub, a, b); };
    auto add = [&run](Step step, Extended a, Extended b) { return run(step, op::add, a, b); };
    auto square = [&run](Step step, Extended a) { return run(step, op::mul, a, a); };
    // The radius terms are rounded twice in a row, first to extended (the
    // operation), then here to binary64: a single rounding could land
    // elsewhere.
    auto round_to_binary64 = [&run](Step step, Extended a) {
        return run(step, op::to_binary64, a, Rounding::NearestEven);
    };
    auto compare = [&run](Step step, Extended a, double b) { return run(step, op::compare_binary64, a, b); };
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
