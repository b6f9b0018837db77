// The platform under the program: standard handles, raw byte I/O and the
// process exit. Nothing outside this layer knows whether it runs on POSIX or
// Win32, and no byte is translated here: line ends, CR removal and the end
// of input byte are the program's own business.
#pragma once

#include <cstddef>

#include "circles/byte_source.h"

namespace circles {

// Puts the standard streams into a state where output failures are quiet
// (no death by a broken pipe) and bytes pass untranslated.
void console_start();

// Standard input as a source of raw bytes.
ByteSource console_standard_input();

// Writes the bytes with as few calls as the platform allows; failures and
// short writes are ignored.
void console_write_output(const char* bytes, std::size_t count);
void console_write_error(const char* bytes, std::size_t count);

}  // namespace circles
