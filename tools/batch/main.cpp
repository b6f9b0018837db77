// circles-batch: one run of circles per input line, one answer line out per
// input line, for test harnesses and pipelines.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "circles/console/command_line.h"
#include "circles/console/console.h"
#include "circles/console/cores.h"
#include "circles/console/names.h"
#include "circles/console/streams.h"
#include "circles/console/tool_main.h"
#include "circles/console/tool_messages.h"
#include "circles/lines.h"
#include "threaded_lines.h"

namespace {

using namespace circles;

// Statuses: every line answered; output failed; a bad option or an unreadable input.
constexpr int kAllAnswered = 0;
constexpr int kOutputFailed = kToolOutputFailed;
constexpr int kUsageOrInputError = kToolUsageError;

// Blocks of this size keep the reads and writes few and the memory small.
constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;
// Each thread of --jobs N answers blocks of this size: large enough that
// handing one over costs nothing next to answering its lines (about 4000
// typical lines), small enough that the block stays in the core's own
// cache from its read to its last line, and that the threads end close
// together. 1 MiB blocks took 6 to 10% more processor time.
constexpr std::size_t kThreadBlock = std::size_t{128} * 1024;

constexpr const char* kDescription =
    "circles-batch: classify two circles per input line, as one run of circles would.\n"
    "\n"
    "Each input line (the bytes before an LF) is the whole input of one run of circles,\n"
    "with every rule of that input: six numbers x1 y1 r1 x2 y2 r2, CR bytes dropped,\n"
    "a byte 0x1A ends the line's input, text after the sixth number ignored. A last\n"
    "line without an LF is a case too. FILEs are read in order; - or no FILE reads\n"
    "standard input.\n"
    "\n"
    "--jobs N answers blocks of 128 KiB of whole lines on N threads, with the same\n"
    "output bytes as --jobs 1; the default, all the cores the process may use, is\n"
    "the fastest on a machine of its own. Give fewer to leave cores to other work,\n"
    "and --jobs 1 (one thread, 64 KiB blocks) for the least memory.\n";

constexpr const char* kDetails =
    "For each input line exactly one output line, in order:\n"
    "  2 | -2 | 1 | 0   the answer, as circles prints it\n"
    "  invalid          the invalid-operation fault\n"
    "  overflow         the overflow fault\n"
    "  short N          fewer than six numbers, N of them read (an empty line: short 0)\n"
    "Output lines end in LF on every platform (CR LF with --crlf).\n"
    "\n"
    "Exit status:\n"
    "  0  every line got its output line\n"
    "  1  the output failed: a message on standard error, or none if the reader\n"
    "     has gone away (broken pipe); the batch stops there\n"
    "  2  an unknown option (nothing is read), or a FILE that cannot be opened or\n"
    "     read: one line on standard error names it and none of its lines is\n"
    "     answered (if a read fails in the middle of a FILE, only the lines before\n"
    "     it are); the other FILEs are still answered in order\n";

constexpr const char* kTool = "circles-batch";

void report_input_failure(const char* what, const std::string& name, int error) {
    char reason[512];
    const std::string shown = name == "-" ? "standard input" : shown_name(name);
    write_error_line(kTool, std::string(what) + " " + shown + ": " + describe_error(error, reason, sizeof reason));
}

struct StandardOutput {
    int error = 0;
};

WriteOutcome write_standard_output(void* context, const char* bytes, std::size_t count) {
    return write_output_checked(bytes, count, static_cast<StandardOutput*>(context)->error);
}

long read_file(void* context, unsigned char* into, std::size_t capacity) {
    return read_input(*static_cast<InputFile*>(context), into, capacity);
}

// Answers one named input (- for standard input); false when it could not
// be opened or read to its end.
bool answer_file(const std::string& name, LineOutput& output, std::span<unsigned char> block, int jobs) {
    InputFile file;
    if (!open_input(name == "-" ? nullptr : name.c_str(), file)) {
        report_input_failure("cannot open", name, file.error);
        return false;
    }
    LineInput input = lines_from(ByteSource{read_file, &file}, block.data(), block.size(), file.may_wait);
    if (jobs == 1) {
        answer_lines(input, output);
    } else {
        answer_lines_on_threads(input, output, jobs, kThreadBlock);
    }
    close_input(file);
    if (input.failed) report_input_failure("cannot read", name, file.error);
    return !input.failed;
}

int answer_files(const std::vector<std::string>& names, bool crlf, int jobs) {
    unsigned char input_block[kLineInputBlock];
    char output_block[kOutputBlock];
    StandardOutput standard_output;
    LineOutput output{OutputSink{write_standard_output, &standard_output}, output_block, kOutputBlock};
    output.crlf = crlf;
    int status = kAllAnswered;
    for (const std::string& name : names) {
        if (!answer_file(name, output, input_block, jobs)) status = kUsageOrInputError;
        if (output.state != WriteOutcome::Written) break;
    }
    flush_output(output);
    switch (output.state) {
        case WriteOutcome::Written: return status;
        case WriteOutcome::ReaderGone: return kOutputFailed;
        case WriteOutcome::Failed: break;
    }
    report_write_failure(kTool, standard_output.error);
    return kOutputFailed;
}

// Reads a thread count as other tools' options do: decimal digits only, so
// that "010" is ten and "08" eight, never octal or hexadecimal, and a sign,
// a prefix or any other text is "not a number". Leading zeros are dropped
// before the range check and the conversion, which would otherwise take
// them for C's octal.
CLI::Validator decimal_only() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return "\"" + text + "\" is not a number";
            }
            const std::size_t first_significant = std::min(text.find_first_not_of('0'), text.size() - 1);
            text.erase(0, first_significant);
            return {};
        },
        "", "decimal");
}

// Parses the command line and answers the inputs; returns the exit status.
int run(int argc, char** argv) {
    CLI::App app{kDescription, "circles-batch"};
    app.footer(kDetails);
    bool crlf = false;
    std::vector<std::string> names;
    int jobs = std::min(usable_cores(), kMostJobs);
    app.add_flag("--crlf", crlf, "End output lines in CR LF instead of LF");
    app.add_option("-j,--jobs", jobs, "Threads that answer lines (default: the cores the process may use)")
        ->transform(decimal_only())
        ->check(CLI::Range(1, kMostJobs))
        ->capture_default_str();
    app.add_option("FILE", names, "Inputs, read in order (- is standard input)");
    if (const std::optional<int> status = read_command_line(app, kTool, CIRCLES_VERSION, argc, argv)) return *status;
    if (names.empty()) names.emplace_back("-");
    return answer_files(names, crlf, jobs);
}

}  // namespace

int main(int argc, char** argv) {
    console_start();
    console_utf8_arguments(argc, argv);
    return run_tool_guarded(kTool, kUsageOrInputError, [argc, argv] { return run(argc, argv); });
}
