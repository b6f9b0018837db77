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
// After <windows.h>, which it needs: CommandLineToArgvW.
#include <shellapi.h>

#include <cstring>
#include <string>

#include "circles/output_sink.h"

namespace circles {

// One ReadFile or WriteFile call moves at most this much: a console handle
// refuses very large requests, and the count must fit the signed result.
inline constexpr DWORD kLargestTransfer = 65536;

// GetStdHandle gives null for a process started without the handle, and
// INVALID_HANDLE_VALUE on failure; CreateFile gives the latter.
inline bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// UTF-8 bytes as the UTF-16 text of the wide Win32 calls. False, with
// `wide` empty, when the bytes are not UTF-8 (or too many for one call).
inline bool wide_from_utf8(const char* bytes, std::size_t count, std::wstring& wide) {
    wide.clear();
    if (count == 0) return true;
    if (count > 0x7fffffff) return false;
    const int size = static_cast<int>(count);
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, wide.data(), length);
    return true;
}

// A file name given in UTF-8, for CreateFileW and _wfopen; empty when the
// name is not UTF-8, which no file has.
inline std::wstring wide_name(const char* name) {
    std::wstring wide;
    wide_from_utf8(name, std::strlen(name), wide);
    return wide;
}

// Writes all the bytes to `output` (a usable handle), going on after a
// short write; on a failure, says why and puts the system's code in
// `error`. A pipe whose reader is closing it, has closed it, or was never
// there shows as ReaderGone.
WriteOutcome write_all(HANDLE output, const char* bytes, std::size_t count, int& error);

}  // namespace circles
