// The batch's loop on several threads: blocks of whole lines are answered
// on worker threads and their answers written in input order, the same
// bytes as answer_lines gives. How a block lives is told once, at the top
// of threaded_lines.cpp.
#pragma once

#include <cstddef>

#include "circles/lines.h"

namespace circles {

// The most threads --jobs accepts: far more than a machine's cores, and a
// bound on the memory, which is one block and one output block per thread.
inline constexpr int kMostJobs = 256;

// Answers the lines of `input` as answer_lines does, on `jobs` threads
// (the caller's among them), each with blocks of `block_size` bytes (a
// line longer than that streams through one thread's block). Only the
// source, may_wait and failed of `input` are used. As in answer_lines,
// when a read may wait every line already read has been handed to a
// thread, which writes its answer as soon as the lines before it are out.
void answer_lines_on_threads(LineInput& input, LineOutput& output, int jobs, std::size_t block_size);

}  // namespace circles
