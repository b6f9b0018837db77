#include <cerrno>
#include <csignal>

#include <unistd.h>

#include "circles/console/console.h"
#include "console/posix.h"

namespace circles {

namespace {

long read_standard_input(void*, unsigned char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, capacity);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

// The program's own writes ignore a failure: the run's status is its own.
void write_ignoring_failure(int descriptor, const char* bytes, std::size_t count) {
    int error = 0;
    write_all(descriptor, bytes, count, error);
}

}  // namespace

WriteOutcome write_all(int descriptor, const char* bytes, std::size_t count, int& error) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return error == EPIPE ? WriteOutcome::ReaderGone : WriteOutcome::Failed;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return WriteOutcome::Written;
}

// A reader that has gone away must not kill the run: the write fails
// quietly instead and the exit status stays the run's own.
void console_start() { std::signal(SIGPIPE, SIG_IGN); }

ByteSource console_standard_input() { return {read_standard_input, nullptr}; }

void console_write_output(const char* bytes, std::size_t count) { write_ignoring_failure(STDOUT_FILENO, bytes, count); }

void console_write_error(const char* bytes, std::size_t count) { write_ignoring_failure(STDERR_FILENO, bytes, count); }

}  // namespace circles
