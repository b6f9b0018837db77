/*
 * Traces the reading into `sink` and, only when six numbers were read without a fault, rebuilds
 * both circles from the traced values and traces their classification. The outcome comes from
 * run_outcome, as in run_circles.
 */
#include "circles/trace.h"
#include "main/run_outcome.h"
#include "reader/trace_reading.h"

namespace circles {

RunTrace trace_run(ByteSource source, TextSink sink) noexcept {
    RunTrace trace;
    ReadResult read;
    trace.reading = trace_reading(source, sink, read);
    const NumberTrace* const numbers = trace.reading.numbers;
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
