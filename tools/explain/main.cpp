// circles-explain: one input read exactly as the circles program reads it,
// then every step of its reading and evaluation, the exact answers beside
// the program's, and the roundings that decided.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "circles/explain.h"
#include "console/console.h"
#include "console/names.h"
#include "console/tool_main.h"
#include "explanation.h"
#include "reports.h"

namespace {

using namespace circles;

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

const char* const kDescription =
    "Shows why circles answers what it does: reads one input exactly as circles does\n"
    "(standard input, --input TEXT or a file), then prints every step of the reading\n"
    "and of the evaluation with its exact value and rounding, and the answer beside\n"
    "what exact arithmetic says on the numbers as written and as read.\n"
    "Exit status: 0 when the explanation was printed (whatever the run's answer;\n"
    "the run's own status is part of it), 2 for a bad option or an unreadable file,\n"
    "1 if the explanation could not be made.";

struct Memory {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

long read_memory(void* context, unsigned char* into, std::size_t capacity) {
    Memory& memory = *static_cast<Memory*>(context);
    std::size_t count = memory.bytes->size() - memory.at;
    if (count > capacity) count = capacity;
    memory.bytes->copy(reinterpret_cast<char*>(into), count, memory.at);
    memory.at += count;
    return static_cast<long>(count);
}

long read_file(void* context, unsigned char* into, std::size_t capacity) {
    std::FILE* file = static_cast<std::FILE*>(context);
    const std::size_t got = std::fread(into, 1, capacity, file);
    if (got == 0 && std::ferror(file)) return -1;
    return static_cast<long>(got);
}

void collect(void* context, int index, const unsigned char* bytes, std::size_t size) {
    (*static_cast<std::vector<std::string>*>(context))[index].append(reinterpret_cast<const char*>(bytes), size);
}

void write_output(const std::string& text) { console_write_output(text.data(), text.size()); }

int usage_error(const std::string& message) {
    const std::string line = "circles-explain: " + message + "\n";
    console_write_error(line.data(), line.size());
    return kUsageStatus;
}

// The explanation itself: everything after the options.
int explain_input(const std::string* input_text, const std::string& file_name, bool as_json) {
    Memory memory{input_text};
    ByteSource source = console_standard_input();
    std::FILE* file = nullptr;
    if (input_text) {
        source = {read_memory, &memory};
    } else if (!file_name.empty()) {
        file = console_open_file(file_name.c_str());
        if (!file) return usage_error("cannot read " + file_name);
        source = {read_file, file};
    }
    std::vector<std::string> texts(kCircleNumbers);
    const RunTrace trace = trace_run(source, {collect, &texts});
    if (file) std::fclose(file);
    const explain::Explanation explanation = explain::explain(trace, texts);
    write_output(as_json ? explain::json_report(explanation) : explain::text_report(explanation));
    return 0;
}

int run_tool(int argc, char** argv) {
    CLI::App app{kDescription, "circles-explain"};
    std::string input_text;
    std::string file_name;
    bool as_json = false;
    bool version = false;
    CLI::Option* input_option = app.add_option("--input", input_text, "Read TEXT instead of standard input");
    app.add_option("file", file_name, "Read this file instead of standard input")->excludes(input_option);
    app.add_flag("--json", as_json, "Print one JSON document instead of text");
    app.add_flag("--version", version, "Print the version and stop");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        write_output(app.help());
        return 0;
    } catch (const CLI::ParseError& error) {
        return usage_error(error.what());
    }
    if (version) {
        write_output(std::string("circles-explain ") + CIRCLES_VERSION + "\n");
        return 0;
    }
    return explain_input(input_option->count() > 0 ? &input_text : nullptr, file_name, as_json);
}

}  // namespace

int main(int argc, char** argv) {
    console_start();
    console_utf8_arguments(argc, argv);
    return run_tool_guarded("circles-explain", kFailureStatus, [argc, argv] { return run_tool(argc, argv); });
}
