// classify_circles's general sequence of extended operations, one step at a
// time, recording each result. Every input takes this sequence here, the
// evaluation that defines the answer: where classify_circles decides by its
// binary64 filter or takes its shortcut for ordinary inputs, it gives this
// sequence's answer, fault and fault step (the filter provably, the
// shortcut by running the same operations on unpacked values), which the
// tests check.
#include "circles/explain.h"

#include "extended/extended.h"

namespace circles {

namespace {

ExtendedBits bits_of(Extended value) { return {value.sign_exponent, value.significand}; }

StepOrder order_of(Ordering ordering) {
    switch (ordering) {
        case Ordering::Less: return StepOrder::Less;
        case Ordering::Equal: return StepOrder::Equal;
        case Ordering::Greater: return StepOrder::Greater;
        case Ordering::Unordered: break;
    }
    return StepOrder::Unordered;
}

// Each step's own flags go into its record and into the run's flags, which
// are looked at where classify_circles looks at them.
class Recorder {
public:
    explicit Recorder(EvaluationTrace& trace) : trace_(trace) {}

    FpFlags run_flags;

    Extended extended(EvaluationStep step, Extended value, FpFlags step_flags) {
        record(step, step_flags).extended = bits_of(value);
        return value;
    }
    double binary64(EvaluationStep step, double value, FpFlags step_flags) {
        record(step, step_flags).binary64 = value;
        return value;
    }
    Ordering comparison(EvaluationStep step, Ordering ordering, FpFlags step_flags) {
        record(step, step_flags).order = order_of(ordering);
        return ordering;
    }

    bool faulted() const { return fault_of(run_flags) != Fault::None; }
    void fault(ClassifyStep step) { trace_.result = {CircleRelation::Apart, fault_of(run_flags), step}; }
    void answer(CircleRelation relation) { trace_.result = {relation, Fault::None, ClassifyStep::None}; }

private:
    StepRecord& record(EvaluationStep step, FpFlags step_flags) {
        run_flags.raised |= step_flags.raised;
        StepRecord& record = trace_.steps[static_cast<int>(step)];
        record.invalid = (step_flags.raised & kFlagInvalid) != 0;
        record.overflow = (step_flags.raised & kFlagOverflow) != 0;
        trace_.steps_run = static_cast<int>(step) + 1;
        return record;
    }

    EvaluationTrace& trace_;
};

using Step = EvaluationStep;

Extended wide(double value) { return ext_from_binary64(value); }

Extended sub(Recorder& recorder, Step step, Extended a, Extended b) {
    FpFlags flags;
    return recorder.extended(step, ext_sub(a, b, flags), flags);
}

Extended add(Recorder& recorder, Step step, Extended a, Extended b) {
    FpFlags flags;
    return recorder.extended(step, ext_add(a, b, flags), flags);
}

Extended square(Recorder& recorder, Step step, Extended a) {
    FpFlags flags;
    return recorder.extended(step, ext_mul(a, a, flags), flags);
}

double narrow(Recorder& recorder, Step step, Extended a) {
    FpFlags flags;
    return recorder.binary64(step, ext_to_binary64(a, Rounding::NearestEven, flags), flags);
}

Ordering compare(Recorder& recorder, Step step, Extended a, double b) {
    FpFlags flags;
    return recorder.comparison(step, ext_compare_binary64(a, b, flags), flags);
}

void trace_evaluation(const Circle& first, const Circle& second, Recorder& recorder) {
    const Extended dx = sub(recorder, Step::CentreDifferenceX, wide(first.x), wide(second.x));
    const Extended dy = sub(recorder, Step::CentreDifferenceY, wide(first.y), wide(second.y));
    if (recorder.faulted()) {
        recorder.fault(ClassifyStep::CentreDifference);
        return;
    }

    const Extended dx2 = square(recorder, Step::SquareX, dx);
    const Extended dy2 = square(recorder, Step::SquareY, dy);
    const Extended s = add(recorder, Step::SumOfSquares, dx2, dy2);
    const double distance2 = narrow(recorder, Step::SquaredDistance, s);
    if (recorder.faulted()) {
        recorder.fault(ClassifyStep::DistanceRounding);
        return;
    }

    const Extended difference = sub(recorder, Step::RadiusDifference, wide(first.r), wide(second.r));
    const double dr = narrow(recorder, Step::RadiusDifferenceRounded, difference);
    if (recorder.faulted()) {
        recorder.fault(ClassifyStep::RadiusDifference);
        return;
    }

    const Extended dr2 = square(recorder, Step::RadiusDifferenceSquared, wide(dr));
    const Ordering containment = compare(recorder, Step::Containment, dr2, distance2);
    if (recorder.faulted()) {
        recorder.fault(ClassifyStep::Containment);
        return;
    }
    if (containment != Ordering::Less) {
        recorder.answer(dr > 0 ? CircleRelation::FirstEnclosesSecond : CircleRelation::SecondEnclosesFirst);
        return;
    }

    const Extended sum = add(recorder, Step::RadiusSum, wide(first.r), wide(second.r));
    const double sr = narrow(recorder, Step::RadiusSumRounded, sum);
    if (recorder.faulted()) {
        recorder.fault(ClassifyStep::RadiusSum);
        return;
    }

    const Extended sr2 = square(recorder, Step::RadiusSumSquared, wide(sr));
    const Ordering crossing = compare(recorder, Step::Crossing, sr2, distance2);
    recorder.answer(crossing == Ordering::Greater ? CircleRelation::Crossing : CircleRelation::Apart);
}

}  // namespace

EvaluationTrace trace_classification(const Circle& first, const Circle& second) noexcept {
    EvaluationTrace trace;
    Recorder recorder{trace};
    trace_evaluation(first, second, recorder);
    return trace;
}

}  // namespace circles
