// The tools' command lines, read one way with CLI11 (a tool that includes
// this links circles_cli11): --help and --version print to standard output,
// a bad option is one line on standard error.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "circles/console/tool_messages.h"

namespace circles {

// The statuses every tool gives for its command line and its output.
inline constexpr int kToolOutputFailed = 1;
inline constexpr int kToolUsageError = 2;

// Adds --version ("TOOL VERSION") to `app` and reads the command line.
// Returns the tool's exit status when reading it is all the tool does:
// help or the version printed (0, or kToolOutputFailed if that write
// failed), or a bad option named on standard error (kToolUsageError).
// Nothing when the tool goes on with its options set.
inline std::optional<int> read_command_line(CLI::App& app, const char* tool, const char* version, int argc,
                                            char** argv) {
    // File names such as /tmp/cases.txt are names on every platform, never
    // options in the Windows style.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(tool) + " " + version, "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return write_tool_output(tool, app.help()) ? 0 : kToolOutputFailed;
    } catch (const CLI::CallForVersion& printed) {
        return write_tool_output(tool, std::string(printed.what()) + "\n") ? 0 : kToolOutputFailed;
    } catch (const CLI::ParseError& error) {
        write_error_line(tool, std::string(error.what()) + " (see --help)");
        return kToolUsageError;
    }
    return std::nullopt;
}

}  // namespace circles
