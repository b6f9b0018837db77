// How a run ends, decided once from its reading and its classification:
// run_circles and its trace (trace_run) both go through here.
#pragma once

#include <cstddef>
#include <optional>

#include "circles/classify.h"
#include "circles/run.h"
#include "reader/read_circles.h"

namespace circles {

// Six numbers read without a fault: only then is there anything to classify.
constexpr bool reads_circles(const ReadResult& read) {
    return read.fault == Fault::None && read.count == kCircleNumbers;
}

// `classification` counts only when reads_circles(read).
constexpr RunOutcome run_outcome(const ReadResult& read, const Classification& classification) {
    if (read.fault != Fault::None) return {RunEnd::Faulted, {}, read.count, read.fault, FaultStep::Reading};
    // Slots no number filled hold nothing the user gave: never classified.
    if (!reads_circles(read)) return {RunEnd::ShortInput, {}, read.count < 0 ? 0 : read.count};
    if (classification.fault != Fault::None) {
        return {RunEnd::Faulted, {}, kCircleNumbers, classification.fault, classification.fault_step};
    }
    return {RunEnd::Answer, classification.relation, kCircleNumbers};
}

// A line held whole in memory, as read_circles_in_line (reader/whole_line.h)
// takes it: the outcome run_circles gives on the same bytes, or nothing
// where that reader declines the line.
std::optional<RunOutcome> run_whole_line(const unsigned char* bytes, std::size_t size, std::size_t readable);

}  // namespace circles
