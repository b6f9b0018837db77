// The platform under the program: standard handles, raw byte I/O and the
// process exit. Nothing outside this layer knows whether it runs on POSIX or
// Win32, and no byte is translated here: line ends, CR removal and the end
// of input byte are the program's own business.
#pragma once

#include <cstddef>
#include <cstdio>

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

// Names are UTF-8 on every platform. POSIX hands main its arguments as the
// bytes they are, which these leave alone; Win32 hands them in the ANSI code
// page, where 円.txt has no spelling and ő.txt turns into o.txt, so there
// they are read again from the UTF-16 command line. Replaces argc and argv
// with arguments that stay valid to the end of the process.
void console_utf8_arguments(int& argc, char**& argv);

// Opens the named file (UTF-8) to read its bytes, as std::fopen(name, "rb")
// would; null when it cannot be opened.
std::FILE* console_open_file(const char* name);

}  // namespace circles
