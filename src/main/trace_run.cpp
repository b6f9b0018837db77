#include "circles/explain.h"
#include "main/run_outcome.h"
#include "reader/trace_reading.h"

namespace circles {

namespace {

// What the traced reading amounts to, as read_circles reports it.
ReadResult read_result(const ReadingTrace& reading) {
    const NumberTrace& last = reading.numbers[reading.attempts - 1];
    const int numbers = last.status == NumberStatus::Number ? reading.attempts : reading.attempts - 1;
    return {numbers, last.status == NumberStatus::Overflow ? Fault::Overflow : Fault::None};
}

}  // namespace

RunTrace trace_run(ByteSource source, TextSink sink) noexcept {
    RunTrace trace;
    trace.reading = trace_reading(source, sink);
    const NumberTrace* const numbers = trace.reading.numbers;
    const ReadResult read = read_result(trace.reading);
    if (reads_circles(read)) {
        const Circle first{numbers[0].value, numbers[1].value, numbers[2].value};
        const Circle second{numbers[3].value, numbers[4].value, numbers[5].value};
        trace.evaluation = trace_classification(first, second);
        trace.evaluated = true;
    }
    trace.outcome = run_outcome(read, trace.evaluation.result);
    return trace;
}

}  // namespace circles
