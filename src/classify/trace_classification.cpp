// classify_circles's general sequence of extended operations, the same code
// (general_evaluation.h) with a recorder watching each step. Every input
// takes this sequence here, the
// evaluation that defines the answer: where classify_circles decides by its
// binary64 filter or takes its shortcut for inputs in range, it gives this
// sequence's answer, fault and fault step (the filter provably, the
// shortcut by running the same operations on unpacked values), which the
// tests check.
#include "circles/trace.h"

#include "classify/general_evaluation.h"
#include "extended/extended.h"

namespace circles {

namespace {

// Each step's result and its own flags go into its record.
class Recorder {
public:
    explicit Recorder(EvaluationTrace& trace) : trace_(trace) {}

    Extended extended(EvaluationStep step, Extended value, FpFlags step_flags) {
        record(step, step_flags).extended = value;
        return value;
    }
    double binary64(EvaluationStep step, double value, FpFlags step_flags) {
        record(step, step_flags).binary64 = value;
        return value;
    }
    Ordering comparison(EvaluationStep step, Ordering ordering, FpFlags step_flags) {
        record(step, step_flags).order = ordering;
        return ordering;
    }

private:
    StepRecord& record(EvaluationStep step, FpFlags step_flags) {
        StepRecord& record = trace_.steps[static_cast<int>(step)];
        record.invalid = (step_flags.raised & kFlagInvalid) != 0;
        record.overflow = (step_flags.raised & kFlagOverflow) != 0;
        trace_.steps_run = static_cast<int>(step) + 1;
        return record;
    }

    EvaluationTrace& trace_;
};

}  // namespace

EvaluationTrace trace_classification(const Circle& first, const Circle& second) noexcept {
    EvaluationTrace trace;
    Recorder recorder{trace};
    trace.result = evaluate_general(first, second, recorder);
    return trace;
}

}  // namespace circles
