// circles-explain: one input read exactly as the circles program reads it,
// then every step of its reading and evaluation, the exact answers beside
// the program's, and the roundings that decided.
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "circles/console/command_line.h"
#include "circles/console/console.h"
#include "circles/console/names.h"
#include "circles/console/streams.h"
#include "circles/console/tool_main.h"
#include "circles/console/tool_messages.h"
#include "circles/explanation.h"

namespace {

using namespace circles;

constexpr int kUsageStatus = kToolUsageError;
constexpr int kFailureStatus = kToolOutputFailed;

const char* const kDescription =
    "Shows why circles answers what it does: reads one input exactly as circles does\n"
    "(standard input, --input TEXT or a file), then prints every step of the reading\n"
    "and of the evaluation with its exact value and rounding, and the answer beside\n"
    "what exact arithmetic says on the numbers as written and as read.\n"
    "Exit status: 0 when the explanation was printed (whatever the run's answer;\n"
    "the run's own status is part of it), 2 for a bad option or an unreadable input,\n"
    "1 if the explanation could not be made or written.";

constexpr const char* kTool = "circles-explain";

// A file or standard input; a failed read is kept, to be reported after the
// run that took it for the end of the input.
struct FileInput {
    InputFile file;
    bool failed = false;
};

long read_file(void* context, unsigned char* into, std::size_t capacity) {
    FileInput& input = *static_cast<FileInput*>(context);
    const long got = read_input(input.file, into, capacity);
    if (got < 0) input.failed = true;
    return got;
}

int output(const std::string& text) { return write_tool_output(kTool, text) ? 0 : kFailureStatus; }

int usage_error(const std::string& message) {
    write_error_line(kTool, message);
    return kUsageStatus;
}

int input_error(const std::string& file_name, int error) {
    char reason[512];
    const std::string shown = file_name.empty() ? "standard input" : shown_name(file_name);
    return usage_error("cannot read " + shown + ": " + describe_error(error, reason, sizeof reason));
}

std::string rendered(const explain::Explanation& explanation, bool as_json) {
    return as_json ? explain::render_json(explanation) : explain::render_text(explanation);
}

// The explanation itself: everything after the options. Nothing is printed
// for an input that could not be read to its end.
int print_explanation(const std::string* input_text, const std::string& file_name, bool as_json) {
    if (input_text) return output(rendered(explain::explain_input(input_text->data(), input_text->size()), as_json));
    FileInput input;
    if (!open_input(file_name.empty() ? nullptr : file_name.c_str(), input.file)) {
        return input_error(file_name, input.file.error);
    }
    const std::string text = rendered(explain::explain_source({read_file, &input}), as_json);
    close_input(input.file);
    if (input.failed) return input_error(file_name, input.file.error);
    return output(text);
}

int run_tool(int argc, char** argv) {
    CLI::App app{kDescription, "circles-explain"};
    std::string input_text;
    std::string file_name;
    bool as_json = false;
    CLI::Option* input_option = app.add_option("--input", input_text, "Read TEXT instead of standard input");
    app.add_option("file", file_name, "Read this file instead of standard input")->excludes(input_option);
    app.add_flag("--json", as_json, "Print one JSON document instead of text");
    if (const std::optional<int> status = read_command_line(app, kTool, CIRCLES_VERSION, argc, argv)) return *status;
    return print_explanation(input_option->count() > 0 ? &input_text : nullptr, file_name, as_json);
}

}  // namespace

int main(int argc, char** argv) {
    console_start();
    console_utf8_arguments(argc, argv);
    return run_tool_guarded(kTool, kFailureStatus, [argc, argv] { return run_tool(argc, argv); });
}
