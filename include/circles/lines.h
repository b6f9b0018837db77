// Many runs, one per line: the loop of circles-batch, the words it answers
// with, and the same loop over bytes in memory. Every front end that answers
// lines (the batch, its threads, the Python and JavaScript bindings) runs
// this one loop, so a change to what a line means reaches them all.
//
// A line is the bytes before an LF, the LF excluded, and is the whole
// standard input of one run (run_circles): CRs dropped, 0x1A ends it, text
// after the sixth number ignored. The last line may lack its LF; an input
// that ends with an LF has no empty line after it.
#pragma once

#include <cstddef>

#include "circles/byte_source.h"
#include "circles/export.h"
#include "circles/output_sink.h"
#include "circles/run.h"

namespace circles {

// ---- the loop -------------------------------------------------------------------

// An input read in blocks into `block`, or held whole in memory
// (lines_in_memory). The loop reads the lines at `bytes` [next, end).
struct LineInput {
    ByteSource source;
    // A read may wait for a writer: the handler's before_wait runs first
    // (the batch writes every answer it holds, for interactive use).
    bool may_wait = false;
    unsigned char* block = nullptr;  // where reads go, `capacity` bytes
    std::size_t capacity = 0;
    const unsigned char* bytes = nullptr;  // what the loop reads: the block, or memory
    std::size_t next = 0;                  // the first byte not yet taken
    std::size_t end = 0;                   // one past the last byte there
    bool ended = false;                    // no more reads: end of input, or a failure
    bool failed = false;                   // a read failed: the line it cut short got no outcome
};

// The block size the batch reads its input in.
inline constexpr std::size_t kLineInputBlock = std::size_t{64} * 1024;

// An input read from `source` into `block` (`capacity` bytes, at least 1).
inline LineInput lines_from(ByteSource source, unsigned char* block, std::size_t capacity,
                            bool may_wait = false) noexcept {
    LineInput input;
    input.source = source;
    input.may_wait = may_wait;
    input.block = block;
    input.capacity = capacity;
    input.bytes = block;
    return input;
}

// The lines of `size` bytes at `bytes`, which stay where they are (the
// loop reads them in place and never writes to them).
inline LineInput lines_in_memory(const void* bytes, std::size_t size) noexcept {
    LineInput input;
    input.bytes = static_cast<const unsigned char*>(bytes);
    input.end = size;
    input.ended = true;
    return input;
}

// Receives the outcome of each line's run, in order. Its functions must
// not throw.
struct LineHandler {
    // Takes one line's outcome; false stops the loop.
    bool (*take)(void* context, const RunOutcome& outcome) = nullptr;
    // Called, if set, before a read that may wait (LineInput::may_wait);
    // false stops the loop, and the line being read gets no outcome.
    bool (*before_wait)(void* context) = nullptr;
    void* context = nullptr;
};

// Runs the lines of `input` in order until its end, a failed read, or the
// handler stops it. A line streams to its run through the block, so memory
// does not grow with its length.
CIRCLES_API void run_lines(LineInput& input, LineHandler handler) noexcept;

// ---- the answers ----------------------------------------------------------------

// The longest answer word and its line end: "overflow" and a CR LF.
inline constexpr std::size_t kLongestAnswerLine = 10;

// The answer word of one line's outcome at `into` (room for
// kLongestAnswerLine bytes), without a line end: the relation's word (2,
// -2, 1, 0), the fault's (invalid, overflow), or "short N" for fewer than
// six numbers. Returns its length.
CIRCLES_API std::size_t answer_text(const RunOutcome& outcome, char* into) noexcept;

// Answer lines gathered in a block and handed to the sink in few large
// writes. After the first failed write nothing more is written.
struct LineOutput {
    OutputSink sink;
    char* bytes = nullptr;  // the block, at least kLongestAnswerLine bytes
    std::size_t capacity = 0;
    std::size_t used = 0;
    bool crlf = false;                           // lines end in CR LF instead of LF
    WriteOutcome state = WriteOutcome::Written;  // the first failure, once there is one
};

// Writes what the block holds; false once any write has failed.
CIRCLES_API bool flush_output(LineOutput& output) noexcept;

// Adds the answer line of one outcome, flushing first when the block is full.
CIRCLES_API void put_answer(LineOutput& output, const RunOutcome& outcome) noexcept;

// run_lines with each outcome put as its answer line, until the input ends
// or a write fails (output.state). What it leaves in the block is the
// caller's to flush.
CIRCLES_API void answer_lines(LineInput& input, LineOutput& output) noexcept;

// Answers only the next line of `input`, reading as much of it as it needs
// (input.next is then at the start of the line after it); false at the end
// of the input, after a failed read, or once a write has failed.
CIRCLES_API bool answer_next_line(LineInput& input, LineOutput& output) noexcept;

}  // namespace circles
