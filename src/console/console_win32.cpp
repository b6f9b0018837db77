// The console layer on Win32. Only the kernel's handle calls are used, never
// the C runtime's streams: those translate LF to CR LF and stop at 0x1A in
// text mode, and the program's bytes must leave and arrive exactly as they
// are on every platform.
#include <string>

#include "circles/console/console.h"
#include "console/win32.h"

namespace circles {

namespace {

// One ReadFile call on standard input asks for at most this much: a
// console refuses requests far smaller than kLargestTransfer.
constexpr DWORD kLargestRead = 16384;

// One WriteConsoleW call writes at most this many UTF-16 units: a console
// refuses very large requests.
constexpr DWORD kLargestConsoleWrite = 8192;

long read_standard_input(void*, unsigned char* into, std::size_t capacity) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!usable(input)) return -1;
    const DWORD wanted = capacity < kLargestRead ? static_cast<DWORD>(capacity) : kLargestRead;
    DWORD got = 0;
    if (!::ReadFile(input, into, wanted, &got, nullptr)) {
        // A pipe whose writer has closed it reports its end as a failure.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return static_cast<long>(got);
}

// A console shows bytes in its own code page, not as UTF-8: text bound for
// a console goes to it as UTF-16, so that a file name in a message reads as
// it was written. False, having written nothing, for any other handle and
// for bytes that are not UTF-8, which then go out unchanged.
bool write_console(HANDLE output, const char* bytes, std::size_t count) {
    DWORD mode = 0;
    std::wstring text;
    if (!::GetConsoleMode(output, &mode) || !wide_from_utf8(bytes, count, text)) return false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t left = text.size() - at;
        const DWORD chunk = left < kLargestConsoleWrite ? static_cast<DWORD>(left) : kLargestConsoleWrite;
        DWORD written = 0;
        if (!::WriteConsoleW(output, text.data() + at, chunk, &written, nullptr) || written == 0) break;
        at += written;
    }
    return true;
}

// The program's own writes ignore a failure: the run's status is its own.
void write_ignoring_failure(DWORD which, const char* bytes, std::size_t count) {
    const HANDLE output = ::GetStdHandle(which);
    if (!usable(output) || write_console(output, bytes, count)) return;
    int error = 0;
    write_all(output, bytes, count, error);
}

}  // namespace

WriteOutcome write_all(HANDLE output, const char* bytes, std::size_t count, int& error) {
    while (count > 0) {
        const DWORD chunk = count < kLargestTransfer ? static_cast<DWORD>(count) : kLargestTransfer;
        DWORD written = 0;
        if (!::WriteFile(output, bytes, chunk, &written, nullptr) || written == 0) {
            const DWORD code = ::GetLastError();
            error = static_cast<int>(code);
            const bool gone = code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
            return gone ? WriteOutcome::ReaderGone : WriteOutcome::Failed;
        }
        bytes += written;
        count -= written;
    }
    return WriteOutcome::Written;
}

// No failure may stop the run with a dialog box waiting for a user who is
// not there: errors are reported to the program, which carries on.
void console_start() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX); }

ByteSource console_standard_input() { return {read_standard_input, nullptr}; }

void console_write_output(const char* bytes, std::size_t count) {
    write_ignoring_failure(STD_OUTPUT_HANDLE, bytes, count);
}

void console_write_error(const char* bytes, std::size_t count) {
    write_ignoring_failure(STD_ERROR_HANDLE, bytes, count);
}

}  // namespace circles
