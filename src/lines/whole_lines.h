// The batch's fast loop over one block: the lines the block holds whole,
// their ends found a window at a time (line_feeds.h), each read straight
// from the block by the whole-line reader, classified and answered into the
// output block, with no handler and no per-line search.
#pragma once

#include "circles/lines.h"

namespace circles {

// Answers the lines from input.next on while the block holds each whole
// (its LF inside [next, end)) and the whole-line reader takes it, and moves
// input.next past them. Stops, leaving input.next at its start, at the first
// line that is not held whole or that the reader declines: that line is
// the line-by-line loop's, and so is any line when the output has failed.
// The answer bytes are those answer_lines gives line by line.
void answer_whole_lines(LineInput& input, LineOutput& output) noexcept;

}  // namespace circles
