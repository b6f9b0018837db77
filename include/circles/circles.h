// The circles library: the program's exact classification of two circles,
// its number reader, its whole run and the batch's runs one per line, for
// use from C++.
#pragma once

#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/fault.h"
#include "circles/lines.h"
#include "circles/output_sink.h"
#include "circles/read_number.h"
#include "circles/run.h"
#include "circles/trace.h"
#include "circles/words.h"
