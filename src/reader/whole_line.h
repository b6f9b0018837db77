// A line held whole in memory, read straight from its bytes: the six
// numbers that read_circles would read from the same bytes, without the
// input buffer's chunks, copies and calls, for the lines whose bytes need
// none of its rules. A line that does (a CR inside it, 0x1A before its
// sixth number, fewer than six numbers, INF or NAN, a conversion that
// faults) is declined, and read_circles reads it.
#pragma once

#include <cstddef>

#include "circles/classify.h"

namespace circles {

// The line is the `size` bytes at `bytes`, and `readable` (at least
// `size`) bytes from `bytes` may be read: when there are more than `size`,
// the first byte past the line is the LF that ends it. True when
// the six numbers were read: `first` and `second` then hold them, bit for
// bit what read_circles gives on these bytes. False: the line is not one
// this reader takes, and nothing is claimed.
bool read_circles_in_line(const unsigned char* bytes, std::size_t size, std::size_t readable, Circle& first,
                          Circle& second);

}  // namespace circles
