// Whether the host's long double is the x87 80-bit format: the one place
// that decides it, for the tests' and the benchmarks' x87 references, which
// exist only there.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define CIRCLES_HAVE_X87 1
#else
#define CIRCLES_HAVE_X87 0
#endif
