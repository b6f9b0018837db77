// The circles library: the program's exact classification of two circles,
// its number reader and its whole run, for use from C++.
#pragma once

#include "circles/byte_source.h"
#include "circles/classify.h"
#include "circles/fault.h"
#include "circles/read_number.h"
#include "circles/run.h"
