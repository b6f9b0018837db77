// classify over Python floats and over numpy arrays of binary64 values.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "bindings.h"
#include "circles/classify.h"
#include "circles/run.h"

namespace py = pybind11;

namespace circles::python {

namespace {

// The program's exit status for a fault: what a faulting pair gets in the
// array when faults are asked for as statuses.
std::int8_t fault_status(Fault fault) {
    RunOutcome outcome;
    outcome.end = RunEnd::Faulted;
    outcome.fault = fault;
    return static_cast<std::int8_t>(exit_status(outcome));
}

// One pair of Python floats: the relation code, or (fault, step, status)
// for a faulting pair. A plain CPython function (METH_FASTCALL): the
// scalar call is dominated by the call itself, which this keeps short.
PyObject* classify_one(PyObject* /*module*/, PyObject* const* arguments, Py_ssize_t count) noexcept {
    constexpr Py_ssize_t kArguments = 6;
    if (count != kArguments) {
        PyErr_SetString(PyExc_TypeError, "_classify_one takes six floats");
        return nullptr;
    }
    double v[kArguments];
    for (Py_ssize_t k = 0; k < kArguments; ++k) {
        if (!PyFloat_CheckExact(arguments[k])) {
            PyErr_SetString(PyExc_TypeError, "_classify_one takes six floats");
            return nullptr;
        }
        v[k] = PyFloat_AS_DOUBLE(arguments[k]);
    }
    const Classification c = classify_circles({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    if (c.fault == Fault::None) return PyLong_FromLong(static_cast<long>(c.relation));
    try {
        return py::make_tuple(static_cast<int>(c.fault), static_cast<int>(c.fault_step), fault_status(c.fault))
            .release()
            .ptr();
    } catch (py::error_already_set& error) {
        error.restore();
    }
    return nullptr;
}

PyMethodDef classify_one_method{"_classify_one",
                                reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(classify_one)),
                                METH_FASTCALL, "Six Python floats: the code, or (fault, step, status)."};

// Six 1-D binary64 arrays of one length, read through their strides.
struct Columns {
    std::array<const char*, 6> data{};
    std::array<py::ssize_t, 6> stride{};
    py::ssize_t size = 0;

    [[nodiscard]] double at(int column, py::ssize_t index) const {
        const char* const where = data[column] + (index * stride[column]);
        return *reinterpret_cast<const double*>(where);
    }
};

// The first faulting pair, if any.
struct FirstFault {
    py::ssize_t index = -1;
    Classification classification;
};

FirstFault classify_columns(const Columns& columns, std::int8_t* codes) {
    const std::int8_t invalid_status = fault_status(Fault::InvalidOperation);
    const std::int8_t overflow_status = fault_status(Fault::Overflow);
    FirstFault first;
    for (py::ssize_t i = 0; i < columns.size; ++i) {
        const Classification c = classify_circles({columns.at(0, i), columns.at(1, i), columns.at(2, i)},
                                                  {columns.at(3, i), columns.at(4, i), columns.at(5, i)});
        if (c.fault == Fault::None) {
            codes[i] = static_cast<std::int8_t>(c.relation);
            continue;
        }
        codes[i] = c.fault == Fault::InvalidOperation ? invalid_status : overflow_status;
        if (first.index < 0) first = FirstFault{i, c};
    }
    return first;
}

// The codes of the pairs, with the faulting pairs' statuses, and the first
// faulting index (-1: none) with its fault and step. The arrays are 1-D
// float64 of one length; the GIL is released while they are classified.
py::tuple classify_arrays(const std::array<py::array_t<double, 0>, 6>& arrays) {
    Columns columns;
    columns.size = arrays[0].shape(0);
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        if (arrays[k].ndim() != 1 || arrays[k].shape(0) != columns.size)
            throw py::value_error("classify: the six arrays must be 1-D and of one length");
        columns.data[k] = reinterpret_cast<const char*>(arrays[k].data());
        columns.stride[k] = arrays[k].strides(0);
    }
    py::array_t<std::int8_t> codes(columns.size);
    std::int8_t* const out = codes.mutable_data();
    FirstFault first;
    {
        const py::gil_scoped_release unlocked;
        first = classify_columns(columns, out);
    }
    return py::make_tuple(codes, first.index, static_cast<int>(first.classification.fault),
                          static_cast<int>(first.classification.fault_step));
}

}  // namespace

void bind_classify(py::module_& module) {
    module.add_object("_classify_one",
                      py::reinterpret_steal<py::object>(PyCFunction_NewEx(&classify_one_method, nullptr, nullptr)));
    module.def(
        "_fault_status", [](int fault) { return fault_status(static_cast<Fault>(fault)); }, py::arg("fault"),
        "The program's exit status for a fault (a Fault code).");
    module.def("_classify_arrays", &classify_arrays, py::arg("arrays"),
               "Six 1-D float64 arrays: (codes, first faulting index or -1, its fault, its step).");
}

}  // namespace circles::python
