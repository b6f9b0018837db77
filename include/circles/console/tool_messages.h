// The tools' messages on standard error, and their whole outputs where a
// failed write must be reported rather than ignored.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "circles/console/console.h"
#include "circles/console/streams.h"
#include "circles/shown_bytes.h"

namespace circles {

// A file name as it can stand in a one-line message: a control byte (an LF,
// a tab, an escape) is shown as \xNN, every other byte as it is.
inline std::string shown_name(std::string_view name) {
    return shown_bytes(
        name, [](unsigned char byte) { return byte >= 0x20 && byte != 0x7F ? ByteShown::AsItIs : ByteShown::Hex; });
}

// "tool: text" and a line end on standard error.
inline void write_error_line(std::string_view tool, std::string_view text) {
    std::string line(tool);
    line.append(": ").append(text).append("\n");
    console_write_error(line.data(), line.size());
}

// Reports a write to standard output that failed with the platform's code
// `error`.
inline void report_write_failure(std::string_view tool, int error) {
    char reason[512];
    write_error_line(tool, std::string("cannot write the output: ") + describe_error(error, reason, sizeof reason));
}

// Writes the whole of `text` to standard output. A failure is reported on
// standard error, except a reader that has gone away (a broken pipe), which
// wants no message; false in both cases.
inline bool write_tool_output(std::string_view tool, std::string_view text) {
    int error = 0;
    switch (write_output_checked(text.data(), text.size(), error)) {
        case WriteOutcome::Written: return true;
        case WriteOutcome::ReaderGone: return false;
        case WriteOutcome::Failed: break;
    }
    report_write_failure(tool, error);
    return false;
}

}  // namespace circles
