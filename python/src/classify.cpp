// classify over Python scalars and over numpy arrays of binary64 values.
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

// A scalar argument's exact binary64 value: a Python float or a subclass
// of it (numpy.float64 is one), or an int (Python's, or any integer with
// __index__, numpy's among them) of at most 53 bits. Anything else is left
// to the general path, which converts it exactly or refuses it.
bool exact_double(PyObject* argument, double& value) noexcept {
    if (PyFloat_Check(argument)) {
        value = PyFloat_AS_DOUBLE(argument);
        return true;
    }
    if (PyBool_Check(argument)) return false;
    PyObject* integer = nullptr;
    if (PyLong_CheckExact(argument)) {
        integer = Py_NewRef(argument);
    } else {
        const PyNumberMethods* const number = Py_TYPE(argument)->tp_as_number;
        if (number == nullptr || number->nb_index == nullptr || number->nb_float == nullptr) return false;
        integer = PyNumber_Index(argument);
        if (integer == nullptr) {
            PyErr_Clear();
            return false;
        }
    }
    int overflow = 0;
    const long long whole = PyLong_AsLongLongAndOverflow(integer, &overflow);
    Py_DECREF(integer);
    constexpr long long kExactLimit = 1LL << 53;
    if (overflow != 0 || whole > kExactLimit || whole < -kExactLimit) return false;
    value = static_cast<double>(whole);
    return true;
}

enum class FaultHandling : std::uint8_t { Raise, Status, Missing };

// The keyword faults= of a scalar call, when it is the only keyword and
// one of the words; false leaves the call to the general path.
bool fault_handling(PyObject* const* arguments, Py_ssize_t count, PyObject* keywords, FaultHandling& handling) {
    handling = FaultHandling::Raise;
    if (keywords == nullptr) return true;
    if (PyTuple_GET_SIZE(keywords) != 1 ||
        PyUnicode_CompareWithASCIIString(PyTuple_GET_ITEM(keywords, 0), "faults") != 0)
        return false;
    PyObject* const word = arguments[count];
    if (!PyUnicode_Check(word)) return false;
    if (PyUnicode_CompareWithASCIIString(word, "raise") == 0) return true;
    if (PyUnicode_CompareWithASCIIString(word, "status") == 0) {
        handling = FaultHandling::Status;
        return true;
    }
    if (PyUnicode_CompareWithASCIIString(word, "na") == 0) {
        handling = FaultHandling::Missing;
        return true;
    }
    return false;
}

// The package's classify, where six scalars take the shortest way. A
// plain CPython function (METH_FASTCALL): a scalar call costs mostly the
// call itself, which this keeps short. Every other call (arrays, Series,
// tables, other scalar types, a fault to raise) goes to the general path,
// the module's attribute _classify_general, set by the package.
PyObject* classify_call(PyObject* module, PyObject* const* arguments, Py_ssize_t count, PyObject* keywords) noexcept {
    constexpr Py_ssize_t kArguments = 6;
    const Py_ssize_t positional = PyVectorcall_NARGS(count);
    FaultHandling handling = FaultHandling::Raise;
    double v[kArguments];
    bool scalars = positional == kArguments && fault_handling(arguments, positional, keywords, handling);
    for (Py_ssize_t k = 0; scalars && k < kArguments; ++k) scalars = exact_double(arguments[k], v[k]);
    if (scalars) {
        const Classification c = classify_circles({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
        if (c.fault == Fault::None) return PyLong_FromLong(static_cast<long>(c.relation));
        if (handling == FaultHandling::Status) return PyLong_FromLong(fault_status(c.fault));
        if (handling == FaultHandling::Missing) Py_RETURN_NONE;
    }
    PyObject* const general = PyObject_GetAttrString(module, "_classify_general");
    if (general == nullptr) return nullptr;
    PyObject* const result = PyObject_Vectorcall(general, arguments, count, keywords);
    Py_DECREF(general);
    return result;
}

constexpr const char* kClassifyDoc = R"(classify(x1, y1, r1, x2, y2, r2, /, *, faults='raise')
--

How the circle (x1, y1, r1) and the circle (x2, y2, r2) lie.

classify(x1, y1, r1, x2, y2, r2) or classify(table), where table is an
array of shape (..., 6) whose last axis holds x1 y1 r1 x2 y2 r2.

Returns the program's answer as an int: 2 (the first encloses the
second, touching allowed), -2 (the second encloses the first, or they are
equal), 1 (the boundaries cross) or 0 (apart, touching from outside
allowed); see Relation, whose members equal these codes.

The arguments are real numbers, numpy arrays, lists or pandas Series
(nullable Int64/Float64 ones too; <NA> is taken as NaN), broadcast
together; the result is then an int8 array of the broadcast shape, or for
Series an int8 Series with their index, named "relation". float64 is used
as it is; other real dtypes are converted exactly, and a value that has no
exact float64 (an int64 beyond 2**53 that is not a multiple of its
spacing, a long double with more bits) raises ValueError naming the
argument. Text is refused: read it with read_numbers, read_csv or
classify_frame. Arrays are classified in C++ with the GIL released.

A pair whose evaluation faults (an invalid operation such as a NaN
compared, or an overflow) has no relation. faults="raise" (the default)
raises FaultError naming the first faulting pair (its index, or its label
for Series), the fault and the step; faults="status" puts the program's
exit status for the fault in its place (3 invalid operation, 4 overflow);
faults="na" leaves it missing: None for scalars, a masked array for
arrays, <NA> in a nullable Int8 Series for Series.

>>> classify(0.0, 0.0, 0.4, 0.6, 0.0, 1.0)   # 0.36 rounded up: they cross
1
)";

PyMethodDef classify_method{"classify", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(classify_call)),
                            METH_FASTCALL | METH_KEYWORDS, kClassifyDoc};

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
    PyObject* const classify = PyCFunction_NewEx(&classify_method, module.ptr(), py::str("circles").ptr());
    if (classify == nullptr) throw py::error_already_set();
    module.add_object("classify", py::reinterpret_steal<py::object>(classify));
    module.def(
        "_fault_status", [](int fault) { return fault_status(static_cast<Fault>(fault)); }, py::arg("fault"),
        "The program's exit status for a fault (a Fault code).");
    module.def("_classify_arrays", &classify_arrays, py::arg("arrays"),
               "Six 1-D float64 arrays: (codes, first faulting index or -1, its fault, its step).");
}

}  // namespace circles::python
