// The last guard of a tool's main. Once the options are read, only the
// messages and reports allocate; an exception that still escapes (running
// out of memory) is reported on standard error under the tool's name, and
// the tool ends with its failure status instead of aborting.
#pragma once

#include <cstring>
#include <exception>

#include "circles/console/console.h"

namespace circles {

// Written in pieces, so that reporting a failure allocates nothing.
inline void report_tool_failure(const char* tool, const char* what) {
    console_write_error(tool, std::strlen(tool));
    console_write_error(": ", 2);
    console_write_error(what, std::strlen(what));
    console_write_error("\n", 1);
}

template <typename Run>
int run_tool_guarded(const char* tool, int failure_status, Run run) {
    try {
        return run();
    } catch (const std::exception& error) {
        report_tool_failure(tool, error.what());
    } catch (...) {
        report_tool_failure(tool, "unexpected failure");
    }
    return failure_status;
}

}  // namespace circles
