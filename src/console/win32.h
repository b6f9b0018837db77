// <windows.h> as the Win32 console and stream layers include it: without the
// rarely used parts and without the min and max macros that break the
// standard library's functions of those names.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace circles {

// GetStdHandle gives null for a process started without the handle, and
// INVALID_HANDLE_VALUE on failure; CreateFile gives the latter.
inline bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace circles
