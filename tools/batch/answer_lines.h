// The batch's loop: every line of an input is the whole input of one run,
// and gets one answer line.
#pragma once

#include <cstddef>

#include "batch_output.h"
#include "circles/byte_source.h"
#include "circles/run.h"

namespace circles {

// One input read in blocks. A line is the bytes before an LF, the LF
// excluded; the last line may lack its LF, and an input that ends with an
// LF has no empty line after it.
struct BatchInput {
    ByteSource source;
    // A read may wait for a writer: the output is flushed before each read,
    // so that every line already read has its answer out while the batch
    // waits (interactive use).
    bool may_wait = false;
    unsigned char* bytes = nullptr;  // the block buffer
    std::size_t capacity = 0;
    std::size_t next = 0;  // the first byte not yet taken
    std::size_t end = 0;   // one past the last byte read
    bool ended = false;    // no more reads: end of input, or a failure
    bool failed = false;   // a read failed: the line it cut short got no answer
};

// The size of the block a batch reads its input in.
inline constexpr std::size_t kBatchInputBlock = std::size_t{64} * 1024;

// Receives the outcome of each line's run, in order.
struct LineHandler {
    // Takes one line's outcome; false stops the loop.
    bool (*take)(void* context, const RunOutcome& outcome) = nullptr;
    // Called before a read that may wait (BatchInput::may_wait); false stops
    // the loop, and the line being read gets no outcome.
    bool (*before_wait)(void* context) = nullptr;
    void* context = nullptr;
};

// Runs the lines of `input` in order until its end, a failed read, or the
// handler stops it. A line is streamed to its run through the block buffer,
// so memory does not grow with its length.
void run_lines(BatchInput& input, LineHandler handler);

// Answers the next line of `input`, reading as much of it as it needs
// (input.next is then at the start of the line after it); false at the end
// of the input, after a failed read, or once a write has failed.
bool answer_next_line(BatchInput& input, BatchOutput& output);

// run_lines with each outcome written as its answer line, until a write
// fails (output.state).
void answer_lines(BatchInput& input, BatchOutput& output);

}  // namespace circles
