// Named inputs and checked output on Win32, with the kernel's handle calls
// only (see console_win32.cpp for why not the C runtime's streams).
#include <cstdio>
#include <string>

#include "circles/console/streams.h"
#include "console/win32.h"

namespace circles {

namespace {

HANDLE handle_of(const InputFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

// Only a disk file always has its bytes at hand.
bool can_wait(HANDLE handle) { return ::GetFileType(handle) != FILE_TYPE_DISK; }

// The system's text in UTF-8, like the file names beside it in a message
// (the ANSI form would spell a localised text in another code page).
DWORD system_text(int error, char* text, std::size_t capacity) {
    wchar_t wide[512];
    const DWORD units = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                         static_cast<DWORD>(error), 0, wide, sizeof wide / sizeof wide[0], nullptr);
    if (units == 0 || capacity == 0) return 0;
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), text,
                                             static_cast<int>(capacity - 1), nullptr, nullptr);
    return length > 0 ? static_cast<DWORD>(length) : 0;
}

}  // namespace

bool open_input(const char* path, InputFile& file) {
    file = InputFile{};
    HANDLE handle;
    if (path == nullptr) {
        handle = ::GetStdHandle(STD_INPUT_HANDLE);
        file.standard = true;
    } else {
        // The wide call: a UTF-8 name (console_utf8_arguments) opens the
        // file of that name, whatever the ANSI code page can spell.
        const std::wstring name = wide_name(path);
        if (name.empty()) {
            file.error = ERROR_NO_UNICODE_TRANSLATION;
            return false;
        }
        handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (!usable(handle)) {
            file.error = static_cast<int>(::GetLastError());
            return false;
        }
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    file.may_wait = can_wait(handle);
    return true;
}

long read_input(InputFile& file, unsigned char* into, std::size_t capacity) {
    const HANDLE input = handle_of(file);
    if (!usable(input)) {
        file.error = ERROR_INVALID_HANDLE;
        return -1;
    }
    const DWORD wanted = capacity < kLargestTransfer ? static_cast<DWORD>(capacity) : kLargestTransfer;
    DWORD got = 0;
    if (!::ReadFile(input, into, wanted, &got, nullptr)) {
        // A pipe whose writer has closed it reports its end as a failure.
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE) return 0;
        file.error = static_cast<int>(error);
        return -1;
    }
    return static_cast<long>(got);
}

void close_input(InputFile& file) {
    if (!file.standard && usable(handle_of(file))) ::CloseHandle(handle_of(file));
    file.handle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

WriteOutcome write_output_checked(const char* bytes, std::size_t count, int& error) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!usable(output)) {
        error = ERROR_INVALID_HANDLE;
        return WriteOutcome::Failed;
    }
    return write_all(output, bytes, count, error);
}

const char* describe_error(int error, char* text, std::size_t capacity) {
    DWORD length = system_text(error, text, capacity);
    if (length == 0) {
        std::snprintf(text, capacity, "error %lu", static_cast<unsigned long>(error));
        return text;
    }
    // The system's text ends in a period and CR LF: one line, without them.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.' ||
                          text[length - 1] == ' ')) {
        --length;
    }
    text[length] = '\0';
    for (DWORD i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
    }
    return text;
}

}  // namespace circles
