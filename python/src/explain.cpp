// explain: the explanation library's record of a run, rendered as its JSON
// document and its text.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "bindings.h"
#include "circles/explanation.h"

namespace py = pybind11;

namespace circles::python {

namespace {

// (JSON document, text) of the run on `input`, as bytes: the caller decodes
// them. Explained with the GIL released.
py::tuple explain_bytes(const py::bytes& input) {
    const std::string_view bytes = input;
    std::string json;
    std::string text;
    {
        const py::gil_scoped_release unlocked;
        const explain::Explanation explanation = explain::explain_input(bytes.data(), bytes.size());
        json = explain::render_json(explanation);
        text = explain::render_text(explanation);
    }
    return py::make_tuple(py::bytes(json), py::bytes(text));
}

}  // namespace

void bind_explain(py::module_& module) {
    module.def("_explain", &explain_bytes, py::arg("input"), "Bytes: (JSON document, text), as bytes.");
}

}  // namespace circles::python
