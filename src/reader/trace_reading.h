// The reading of a run, number by number, with the conversion's steps.
#pragma once

#include "circles/trace.h"
#include "reader/read_circles.h"

namespace circles {

// Reads as read_circles does (the same loop), from its own buffer over
// `source`; `read` is what read_circles would return.
ReadingTrace trace_reading(ByteSource source, TextSink sink, ReadResult& read);

}  // namespace circles
