// run_lines: the batch's loop over bytes in memory, a file or a Python
// reader, with each line's outcome kept in arrays instead of written as a
// word. The words themselves stay the batch's (answer_text).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer_lines.h"
#include "batch_output.h"
#include "bindings.h"
#include "circles/run.h"
#include "reader/memory_source.h"

namespace py = pybind11;

namespace circles::python {

namespace {

// Each line's exit status, relation code (where it was answered) and
// numbers read, kept together while the lines run and split at the end.
struct LineOutcomes {
    struct Outcome {
        std::int8_t status;
        std::int8_t relation;
        std::int8_t numbers_read;
    };
    std::vector<Outcome> lines;

    static bool take(void* context, const RunOutcome& outcome) {
        static_cast<LineOutcomes*>(context)->lines.push_back(Outcome{static_cast<std::int8_t>(exit_status(outcome)),
                                                                     static_cast<std::int8_t>(outcome.relation),
                                                                     static_cast<std::int8_t>(outcome.numbers_read)});
        return true;
    }

    [[nodiscard]] py::tuple as_arrays() const {
        const auto size = static_cast<py::ssize_t>(lines.size());
        py::array_t<std::int8_t> status(size);
        py::array_t<std::int8_t> relation(size);
        py::array_t<std::int8_t> numbers_read(size);
        std::int8_t* const s = status.mutable_data();
        std::int8_t* const r = relation.mutable_data();
        std::int8_t* const n = numbers_read.mutable_data();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            s[i] = lines[i].status;
            r[i] = lines[i].relation;
            n[i] = lines[i].numbers_read;
        }
        return py::make_tuple(status, relation, numbers_read);
    }
};

// Runs the lines of `source` in blocks; false when a read failed.
bool run_source(ByteSource source, LineOutcomes& outcomes) {
    const auto block = std::make_unique<unsigned char[]>(kBatchInputBlock);
    BatchInput input{source, false, block.get(), kBatchInputBlock};
    run_lines(input, LineHandler{LineOutcomes::take, nullptr, &outcomes});
    return !input.failed;
}

py::tuple lines_of_bytes(const py::buffer& bytes) {
    const py::buffer_info info = bytes.request();
    MemorySource memory{static_cast<const unsigned char*>(info.ptr),
                        static_cast<std::size_t>(info.size * info.itemsize), 0};
    LineOutcomes outcomes;
    {
        const py::gil_scoped_release unlocked;
        run_source(memory_byte_source(memory), outcomes);
    }
    return outcomes.as_arrays();
}

// A file opened by path; `error` is the errno of a failed read.
struct FileReader {
    std::FILE* file = nullptr;
    int error = 0;

    static long read(void* context, unsigned char* into, std::size_t capacity) {
        auto& reader = *static_cast<FileReader*>(context);
        const std::size_t got = std::fread(into, 1, capacity, reader.file);
        if (got == 0 && std::ferror(reader.file) != 0) {
            reader.error = errno;
            return -1;
        }
        return static_cast<long>(got);
    }
};

[[noreturn]] void raise_os_error(int error, const std::string& name) {
    errno = error;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, name.c_str());
    throw py::error_already_set();
}

py::tuple lines_of_file(const py::bytes& path) {
    const std::string name = path;
    FileReader reader{std::fopen(name.c_str(), "rb")};
    if (reader.file == nullptr) raise_os_error(errno, name);
    LineOutcomes outcomes;
    bool read_whole = false;
    {
        const py::gil_scoped_release unlocked;
        read_whole = run_source(ByteSource{FileReader::read, &reader}, outcomes);
    }
    std::fclose(reader.file);
    if (!read_whole) raise_os_error(reader.error, name);
    return outcomes.as_arrays();
}

// A Python binary reader: readinto, called with the GIL held; an exception
// it raises ends the input as a failed read and is raised again after.
struct PythonReader {
    py::object readinto;
    std::optional<py::error_already_set> error;

    static long read(void* context, unsigned char* into, std::size_t capacity) {
        auto& reader = *static_cast<PythonReader*>(context);
        const py::gil_scoped_acquire locked;
        try {
            const py::memoryview view = py::memoryview::from_memory(into, static_cast<py::ssize_t>(capacity));
            const py::object got = reader.readinto(view);
            if (got.is_none()) throw py::value_error("run_lines: the reader has no data yet (non-blocking)");
            const auto count = got.cast<long>();
            if (count < 0 || static_cast<std::size_t>(count) > capacity)
                throw py::value_error("run_lines: readinto returned a count out of range");
            return count;
        } catch (py::error_already_set& raised) {
            reader.error = std::move(raised);
        } catch (const py::builtin_exception& raised) {
            raised.set_error();
            reader.error = py::error_already_set();
        }
        return -1;
    }
};

py::tuple lines_of_reader(const py::object& reader) {
    PythonReader python_reader{reader.attr("readinto"), std::nullopt};
    LineOutcomes outcomes;
    {
        const py::gil_scoped_release unlocked;
        run_source(ByteSource{PythonReader::read, &python_reader}, outcomes);
    }
    if (python_reader.error) throw std::move(*python_reader.error);
    return outcomes.as_arrays();
}

// The batch's word for one line's outcome, from its exit status, relation
// code and numbers read.
py::str batch_word(int status, int relation, int numbers_read) {
    const bool known_relation = relation == static_cast<int>(CircleRelation::FirstEnclosesSecond) ||
                                relation == static_cast<int>(CircleRelation::SecondEnclosesFirst) ||
                                relation == static_cast<int>(CircleRelation::Crossing) ||
                                relation == static_cast<int>(CircleRelation::Apart);
    if (!known_relation || numbers_read < 0 || numbers_read > kCircleNumbers)
        throw py::value_error("batch_words: not an outcome of run_lines");
    RunOutcome outcome;
    if (status == exit_status(outcome)) {
        outcome.relation = static_cast<CircleRelation>(relation);
    } else {
        for (const Fault fault : {Fault::InvalidOperation, Fault::Overflow}) {
            const RunOutcome faulted{RunEnd::Faulted, CircleRelation::Apart, 0, fault};
            if (status == exit_status(faulted)) outcome = faulted;
        }
        const RunOutcome short_input{RunEnd::ShortInput, CircleRelation::Apart, numbers_read};
        if (status == exit_status(short_input)) outcome = short_input;
        if (outcome.end == RunEnd::Answer) throw py::value_error("batch_words: not an outcome of run_lines");
    }
    char text[kLongestAnswerLine];
    return {text, answer_text(outcome, text)};
}

}  // namespace

void bind_lines(py::module_& module) {
    module.def("_lines_of_bytes", &lines_of_bytes, py::arg("data"), "Bytes-like: (status, relation, numbers_read).");
    module.def("_lines_of_file", &lines_of_file, py::arg("path"), "A path (bytes): the same.");
    module.def("_lines_of_reader", &lines_of_reader, py::arg("reader"), "A binary reader: the same.");
    module.def("_batch_word", &batch_word, py::arg("status"), py::arg("relation"), py::arg("numbers_read"),
               "The circles-batch word of one line's outcome.");
}

}  // namespace circles::python
