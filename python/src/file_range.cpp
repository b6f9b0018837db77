// _answer_file_range: circles-batch's output bytes for the lines in a byte
// range of a file. A distributed job hands each worker one range of whole
// lines; the worker's answers, joined in order, must be the batch's bytes,
// so they come from the library's own line loop and answer lines, not from
// words rebuilt in Python. The range streams through one block, so a long
// line costs no memory; only the answers are held.
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "bindings.h"
#include "circles/byte_source.h"
#include "circles/lines.h"
#include "circles/output_sink.h"
#include "files.h"

namespace py = pybind11;

namespace circles::python {

namespace {

// Moves `file` to `offset` bytes from its start, offsets past 2 GiB included.
bool seek_to(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// The `left` bytes of an open file from where it stands. A file that ends
// before them has changed under the caller: the read fails (`cut_short`),
// so its last line is not answered as if it were whole.
struct RangeReader {
    std::FILE* file = nullptr;
    std::uint64_t left = 0;
    int error = 0;
    bool cut_short = false;

    static long read(void* context, unsigned char* into, std::size_t capacity) {
        auto& reader = *static_cast<RangeReader*>(context);
        const std::size_t wanted = reader.left < capacity ? static_cast<std::size_t>(reader.left) : capacity;
        if (wanted == 0) return 0;
        const std::size_t got = std::fread(into, 1, wanted, reader.file);
        if (got == 0) {
            if (std::ferror(reader.file) != 0) {
                reader.error = errno;
            } else {
                reader.cut_short = true;
            }
            return -1;
        }
        reader.left -= got;
        return static_cast<long>(got);
    }
};

// Answer lines gathered in memory; running out of it fails the write.
struct MemoryAnswers {
    std::string bytes;
    bool out_of_memory = false;

    static WriteOutcome write(void* context, const char* from, std::size_t count) noexcept {
        auto& answers = *static_cast<MemoryAnswers*>(context);
        try {
            answers.bytes.append(from, count);
            return WriteOutcome::Written;
        } catch (const std::bad_alloc&) {
            answers.out_of_memory = true;
            return WriteOutcome::Failed;
        }
    }
};

py::bytes answer_file_range(const py::bytes& path, std::uint64_t begin, std::uint64_t end, bool crlf) {
    const std::string name = path;
    if (end < begin) throw py::value_error("the range ends before it begins");
    const OpenFile file = open_for_reading(name, "");
    if (!seek_to(file.get(), begin)) raise_os_error(errno, name);

    RangeReader reader{file.get(), end - begin};
    MemoryAnswers answers;
    {
        const py::gil_scoped_release unlocked;
        const auto block = std::make_unique<unsigned char[]>(kLineInputBlock);
        const std::unique_ptr<char[]> output_block = std::make_unique<char[]>(kLineInputBlock);
        LineInput input = lines_from(ByteSource{RangeReader::read, &reader}, block.get(), kLineInputBlock);
        LineOutput output{OutputSink{MemoryAnswers::write, &answers}, output_block.get(), kLineInputBlock};
        output.crlf = crlf;
        answer_lines(input, output);
        flush_output(output);
    }
    if (answers.out_of_memory) throw std::bad_alloc();
    if (reader.cut_short) {
        PyErr_Format(PyExc_EOFError, "%s ended before byte %llu: it changed while it was read", name.c_str(),
                     static_cast<unsigned long long>(end));
        throw py::error_already_set();
    }
    if (reader.error != 0) raise_os_error(reader.error, name);
    return {answers.bytes.data(), answers.bytes.size()};
}

}  // namespace

void bind_file_range(py::module_& module) {
    module.def("_answer_file_range", &answer_file_range, py::arg("path"), py::arg("begin"), py::arg("end"),
               py::arg("crlf") = false,
               "circles-batch's output for the lines in bytes [begin, end) of the file at path (bytes).");
}

}  // namespace circles::python
