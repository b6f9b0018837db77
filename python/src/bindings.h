// The Python module's parts: each adds its functions to the module. The
// module holds no logic of its own: it converts arguments and results
// between numpy or Python objects and the library's records.
#pragma once

#include <pybind11/pybind11.h>

namespace circles::python {

void bind_classify(pybind11::module_& module);
void bind_reading(pybind11::module_& module);
void bind_lines(pybind11::module_& module);
void bind_explain(pybind11::module_& module);
void bind_fields(pybind11::module_& module);
void bind_file_range(pybind11::module_& module);

}  // namespace circles::python
