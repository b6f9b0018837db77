/*
 * Opens, reads and closes the program's inputs and writes its checked output, all on raw POSIX
 * descriptors. open_input fills an InputFile, either with standard input or with a newly opened
 * named file, and read_input and close_input then work on that record. A failure leaves its errno
 * in the file's error field, and describe_error turns that code into text. may_wait is set from
 * the descriptor's file type once the descriptor is known.
 */
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "circles/console/streams.h"
#include "console/posix.h"

namespace circles {

namespace {

// Only a regular file always has its bytes at hand; anything else may make
// a read wait for a writer.
bool can_wait(int descriptor) {
    struct stat status {};
    // A failing fstat counts as "may wait": a descriptor whose type cannot be learned is treated
    // like a pipe, not a regular file.
    return ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode);
}

}  // namespace

bool open_input(const char* path, InputFile& file) {
    // Reset first, so a failed open leaves no handle, flag or error from an earlier use of the
    // same record.
    file = InputFile{};
    if (path == nullptr) {
        file.handle = STDIN_FILENO;
        file.standard = true;
    } else {
        int descriptor;
        do {
            descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0) {
            file.error = errno;
            return false;
        }
        file.handle = descriptor;
    }
    file.may_wait = can_wait(static_cast<int>(file.handle));
    return true;
}

long read_input(InputFile& file, unsigned char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file.handle), into, capacity);
        if (got >= 0) return static_cast<long>(got);
        if (errno != EINTR) {
            file.error = errno;
            return -1;
        }
    }
}

void close_input(InputFile& file) {
    // Standard input is left open, since this layer did not open it; the handle then becomes -1,
    // so a second close does nothing.
    if (!file.standard && file.handle >= 0) ::close(static_cast<int>(file.handle));
    file.handle = -1;
}

WriteOutcome write_output_checked(const char* bytes, std::size_t count, int& error) {
    return write_all(STDOUT_FILENO, bytes, count, error);
}

const char* describe_error(int error, char* text, std::size_t capacity) {
    // strncpy leaves no terminator when the message fills capacity - 1 bytes; the next line adds
    // one. capacity must be at least 1.
    std::strncpy(text, std::strerror(error), capacity - 1);
    text[capacity - 1] = '\0';
    return text;
}

}  // namespace circles
