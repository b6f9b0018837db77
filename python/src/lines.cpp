// run_lines: the library's line loop over bytes in memory, a file or a
// Python reader, with each line's outcome kept in arrays instead of written
// as a word. The words themselves are the library's (answer_text).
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

#include "bindings.h"
#include "circles/byte_source.h"
#include "circles/lines.h"
#include "circles/run.h"
#include "files.h"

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
    bool out_of_memory = false;

    // The loop's handler, which must not throw: running out of memory stops
    // the loop and is raised once it has returned.
    static bool take(void* context, const RunOutcome& outcome) noexcept {
        auto& outcomes = *static_cast<LineOutcomes*>(context);
        try {
            outcomes.lines.push_back(Outcome{static_cast<std::int8_t>(exit_status(outcome)),
                                             static_cast<std::int8_t>(outcome.relation),
                                             static_cast<std::int8_t>(outcome.numbers_read)});
            return true;
        } catch (const std::bad_alloc&) {
            outcomes.out_of_memory = true;
            return false;
        }
    }

    [[nodiscard]] LineHandler handler() { return LineHandler{take, nullptr, this}; }

    [[nodiscard]] py::tuple as_arrays() const {
        if (out_of_memory) throw std::bad_alloc();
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
    const auto block = std::make_unique<unsigned char[]>(kLineInputBlock);
    LineInput input = lines_from(source, block.get(), kLineInputBlock);
    run_lines(input, outcomes.handler());
    return !input.failed;
}

// The bytes of a C-contiguous buffer, in place. A strided or reversed view
// has no such run of bytes: it is refused here (run_lines copies it first),
// so a raw pointer never walks past what the view exposes.
py::tuple lines_of_bytes(const py::object& data) {
    Py_buffer view;
    if (PyObject_GetBuffer(data.ptr(), &view, PyBUF_C_CONTIGUOUS) != 0) throw py::error_already_set();
    const std::unique_ptr<Py_buffer, void (*)(Py_buffer*)> release(&view, PyBuffer_Release);
    LineInput input = lines_in_memory(view.buf, static_cast<std::size_t>(view.len));
    LineOutcomes outcomes;
    {
        const py::gil_scoped_release unlocked;
        run_lines(input, outcomes.handler());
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

py::tuple lines_of_file(const py::bytes& path) {
    const std::string name = path;
    const OpenFile file = open_for_reading(name, "run_lines: ");
    FileReader reader{file.get()};
    LineOutcomes outcomes;
    bool read_whole = false;
    {
        const py::gil_scoped_release unlocked;
        read_whole = run_source(ByteSource{FileReader::read, &reader}, outcomes);
    }
    if (!read_whole) raise_os_error(reader.error, name);
    return outcomes.as_arrays();
}

// A Python binary reader: readinto, called with the GIL held; an exception
// it raises ends the input as a failed read and is raised again after.
// readinto fills a bytearray of the reader's own, copied into the block
// after each call: a reader that keeps what it was given and writes
// through it later reaches that bytearray, never the block, which is freed
// when run_lines returns.
struct PythonReader {
    py::object readinto;
    std::optional<py::error_already_set> error;
    py::bytearray buffer;

    static long read(void* context, unsigned char* into, std::size_t capacity) {
        auto& reader = *static_cast<PythonReader*>(context);
        const py::gil_scoped_acquire locked;
        try {
            const auto size = static_cast<py::ssize_t>(capacity);
            if (py::len(reader.buffer) != capacity) reader.buffer = py::bytearray(nullptr, size);
            const py::object got = reader.readinto(reader.buffer);
            if (got.is_none()) throw py::value_error("run_lines: the reader has no data yet (non-blocking)");
            const auto count = got.cast<long>();
            if (count < 0 || static_cast<std::size_t>(count) > capacity)
                throw py::value_error("run_lines: readinto returned a count out of range");
            // The reader may have resized its bytearray (it is a Python
            // object it can reach): copy only what it still holds.
            const auto held = static_cast<long>(py::len(reader.buffer));
            if (count > held) throw py::value_error("run_lines: readinto shrank the buffer it was given");
            std::memcpy(into, PyByteArray_AsString(reader.buffer.ptr()), static_cast<std::size_t>(count));
            return count;
        } catch (py::error_already_set& raised) {
            reader.error = std::move(raised);
        } catch (const py::builtin_exception& raised) {
            raised.set_error();
            reader.error = py::error_already_set();
        } catch (const std::exception& raised) {
            PyErr_SetString(PyExc_RuntimeError, raised.what());
            reader.error = py::error_already_set();
        }
        return -1;
    }
};

py::tuple lines_of_reader(const py::object& reader) {
    PythonReader python_reader{reader.attr("readinto"), std::nullopt, py::bytearray()};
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
