#include "circles/explain.h"
#include "reader/trace_reading.h"

namespace circles {

namespace {

// The run's outcome from what its reading and evaluation gave, decided as
// run_circles decides it.
RunOutcome outcome_of(const RunTrace& trace) {
    const ReadingTrace& reading = trace.reading;
    const NumberTrace& last = reading.numbers[reading.attempts - 1];
    const int numbers = last.status == NumberStatus::Number ? reading.attempts : reading.attempts - 1;
    if (last.status == NumberStatus::Overflow) return {RunEnd::Faulted, {}, numbers, Fault::Overflow};
    if (!trace.evaluated) return {RunEnd::ShortInput, {}, numbers, Fault::None};
    const Classification& result = trace.evaluation.result;
    if (result.fault != Fault::None) return {RunEnd::Faulted, {}, kCircleNumbers, result.fault};
    return {RunEnd::Answer, result.relation, kCircleNumbers, Fault::None};
}

}  // namespace

RunTrace trace_run(ByteSource source, TextSink sink) noexcept {
    RunTrace trace;
    trace.reading = trace_reading(source, sink);
    const NumberTrace* const numbers = trace.reading.numbers;
    if (trace.reading.attempts == kCircleNumbers && numbers[kCircleNumbers - 1].status == NumberStatus::Number) {
        const Circle first{numbers[0].value, numbers[1].value, numbers[2].value};
        const Circle second{numbers[3].value, numbers[4].value, numbers[5].value};
        trace.evaluation = trace_classification(first, second);
        trace.evaluated = true;
    }
    trace.outcome = outcome_of(trace);
    return trace;
}

}  // namespace circles
