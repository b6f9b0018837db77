// The reading of a run, number by number, with the conversion's steps.
#pragma once

#include "circles/explain.h"

namespace circles {

// Reads as read_circles does, from its own buffer over `source`.
ReadingTrace trace_reading(ByteSource source, TextSink sink);

}  // namespace circles
