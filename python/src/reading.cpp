// The program's reading of numbers, and its whole run, over bytes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bindings.h"
#include "bytes.h"
#include "circles/read_number.h"
#include "circles/run.h"

namespace py = pybind11;

namespace circles::python {

namespace {

py::tuple read_one(const py::bytes& text) {
    const NumberRead n = read_number(bytes_view(text));
    return py::make_tuple(static_cast<int>(n.status), n.value, n.consumed);
}

// The texts' values (0 where there is no number), statuses and bytes taken.
struct NumberColumns {
    py::array_t<double> values;
    py::array_t<std::uint8_t> statuses;
    py::array_t<std::int64_t> consumed;

    explicit NumberColumns(py::ssize_t size) : values(size), statuses(size), consumed(size) {}

    // Reads every text with the GIL released.
    void read_all(const std::vector<std::string_view>& texts) {
        double* const value = values.mutable_data();
        std::uint8_t* const status = statuses.mutable_data();
        std::int64_t* const taken = consumed.mutable_data();
        const py::gil_scoped_release unlocked;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const NumberRead n = read_number(texts[i]);
            value[i] = n.status == NumberStatus::Number ? n.value : 0.0;
            status[i] = static_cast<std::uint8_t>(n.status);
            taken[i] = static_cast<std::int64_t>(n.consumed);
        }
    }

    [[nodiscard]] py::tuple as_tuple() const { return py::make_tuple(values, statuses, consumed); }
};

// A sequence of bytes objects, held in a tuple of its own while they are
// read without the GIL.
py::tuple read_sequence(const py::sequence& sequence) {
    const py::tuple texts(sequence);
    std::vector<std::string_view> views;
    views.reserve(texts.size());
    for (const py::handle text : texts) views.push_back(bytes_view(text));
    NumberColumns columns(static_cast<py::ssize_t>(views.size()));
    columns.read_all(views);
    return columns.as_tuple();
}

// A 1-D numpy array of fixed-width bytes (dtype S): each text ends before
// its trailing NULs, as numpy reads it.
py::tuple read_fixed_width(const py::array& texts) {
    if (texts.ndim() != 1 || texts.dtype().kind() != 'S')
        throw py::type_error("read_numbers: expected a 1-D array of bytes (dtype S)");
    const auto width = static_cast<std::size_t>(texts.itemsize());
    const auto* const base = static_cast<const char*>(texts.data());
    std::vector<std::string_view> views(static_cast<std::size_t>(texts.shape(0)));
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::string_view cell(base + (static_cast<py::ssize_t>(i) * texts.strides(0)), width);
        views[i] = cell.substr(0, cell.find_last_not_of('\0') + 1);
    }
    NumberColumns columns(static_cast<py::ssize_t>(views.size()));
    columns.read_all(views);
    return columns.as_tuple();
}

// (end, relation code, numbers read, fault, fault step, output bytes, to
// standard error, exit status, the numbers read)
py::tuple run_bytes(const py::bytes& input) {
    const std::string_view bytes = bytes_view(input);
    RunResult r;
    {
        const py::gil_scoped_release unlocked;
        r = run_input(bytes);
    }
    py::tuple numbers(r.outcome.numbers_read);
    for (int i = 0; i < r.outcome.numbers_read; ++i) numbers[i] = py::float_(r.numbers[i]);
    return py::make_tuple(static_cast<int>(r.outcome.end), static_cast<int>(r.outcome.relation), r.outcome.numbers_read,
                          static_cast<int>(r.outcome.fault), static_cast<int>(r.outcome.fault_step),
                          py::bytes(r.text.bytes, r.text.size), r.text.to_error, r.exit_status, numbers);
}

}  // namespace

void bind_reading(py::module_& module) {
    module.def("_read_number", &read_one, py::arg("text"), "Bytes: (status, value, consumed).");
    module.def("_read_sequence", &read_sequence, py::arg("texts"),
               "A sequence of bytes: (values, statuses, consumed) arrays.");
    module.def("_read_fixed_width", &read_fixed_width, py::arg("texts"),
               "A 1-D array of dtype S: (values, statuses, consumed) arrays.");
    module.def("_run", &run_bytes, py::arg("input"),
               "Bytes: (end, relation, numbers_read, fault, step, output, to_error, exit_status, numbers).");
}

}  // namespace circles::python
