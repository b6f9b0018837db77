// Named inputs and checked output, for tools that read many inputs and must
// know when a write fails (the single run ignores such failures; the batch
// must not). Bytes pass untranslated, as in console.h, whose console_start
// must have been called first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "circles/output_sink.h"

namespace circles {

// An input the caller opened: standard input or a named file.
struct InputFile {
    std::intptr_t handle = -1;
    bool standard = false;  // standard input: never closed here
    bool may_wait = false;  // a read can wait for a writer (pipe, terminal, socket)
    int error = 0;          // the platform's code for the last failure
};

// Opens standard input (`path` null) or the named file for reading. False,
// with `file.error` set, when the file cannot be opened.
bool open_input(const char* path, InputFile& file);

// Places up to `capacity` bytes at `into` and returns how many, without
// waiting to fill the buffer: 0 at the end of the input, negative (with
// `file.error` set) when the read failed.
long read_input(InputFile& file, unsigned char* into, std::size_t capacity);

void close_input(InputFile& file);

// Writes all the bytes to standard output, or says why it could not; the
// platform's code of a failure goes to `error`.
WriteOutcome write_output_checked(const char* bytes, std::size_t count, int& error);

// The platform's short description of an error code, without a line end;
// `text` must hold at least a few hundred bytes. Returns `text`.
const char* describe_error(int error, char* text, std::size_t capacity);

}  // namespace circles
