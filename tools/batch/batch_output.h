// The batch's output: one answer line per input line, gathered in a block
// and handed to the sink in few large writes. After the first failed write
// nothing more is written.
#pragma once

#include <cstddef>

#include "circles/run.h"
#include "console/streams.h"

namespace circles {

// Where the block goes; `write` writes all the bytes or says why it could not.
struct OutputSink {
    WriteOutcome (*write)(void* context, const char* bytes, std::size_t count) = nullptr;
    void* context = nullptr;
};

// The longest answer line: "overflow" and a CR LF.
inline constexpr std::size_t kLongestAnswerLine = 10;

struct BatchOutput {
    OutputSink sink;
    char* bytes = nullptr;  // the block, at least kLongestAnswerLine bytes
    std::size_t capacity = 0;
    std::size_t used = 0;
    bool crlf = false;                           // lines end in CR LF instead of LF
    WriteOutcome state = WriteOutcome::Written;  // the first failure, once there is one
};

// The answer line's text without its end, at `into` (room for
// kLongestAnswerLine bytes): 2, -2, 1 or 0 for an answer, "invalid" or
// "overflow" for a fault, "short N" for fewer than six numbers. Returns its
// length. The one home of the batch's words.
std::size_t answer_text(const RunOutcome& outcome, char* into);

// Writes what the block holds; false once any write has failed.
bool flush_output(BatchOutput& output);

// Adds the line for one run (answer_text and the line end). Flushes first
// when the block has no room for it.
void put_answer(BatchOutput& output, const RunOutcome& outcome);

}  // namespace circles
