// What the POSIX console and stream layers share.
#pragma once

#include <cstddef>

#include "circles/output_sink.h"

namespace circles {

// Writes all the bytes to `descriptor`, going on after an interrupted or a
// short write; on a failure, says why and puts errno (or EIO for a write of
// nothing) in `error`. With SIGPIPE ignored (console_start) a reader that
// has gone away shows as EPIPE, which is ReaderGone.
WriteOutcome write_all(int descriptor, const char* bytes, std::size_t count, int& error);

}  // namespace circles
