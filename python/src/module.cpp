// The module `circles._circles`: the library's vocabulary and the parts'
// functions. The package circles (circles/__init__.py) wraps them in the
// API a Python user calls, and builds its enumerations from the vocabulary.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "circles/words.h"

namespace py = pybind11;

namespace {

// {enumeration name: [(code, name, word, prose), ...]}, as the library's
// one table of words has them.
py::dict vocabulary() {
    py::dict all;
    for (int v = 0; v < circles::kVocabularies; ++v) {
        const auto vocabulary = static_cast<circles::Vocabulary>(v);
        py::list terms;
        for (const circles::Term& term : circles::terms(vocabulary)) {
            terms.append(py::make_tuple(term.code, py::str(term.name.data(), term.name.size()),
                                        py::str(term.word.data(), term.word.size()),
                                        py::str(term.prose.data(), term.prose.size())));
        }
        const std::string_view name = circles::vocabulary_name(vocabulary);
        all[py::str(name.data(), name.size())] = terms;
    }
    return all;
}

}  // namespace

PYBIND11_MODULE(_circles, module) {
    module.doc() = "The circles library's functions; use the package circles.";
    module.attr("_version") = CIRCLES_PROJECT_VERSION;
    module.def("_vocabulary", &vocabulary, "The library's enumerations: {name: [(code, name, word, prose)]}.");
    circles::python::bind_classify(module);
    circles::python::bind_reading(module);
    circles::python::bind_lines(module);
    circles::python::bind_explain(module);
    circles::python::bind_fields(module);
    circles::python::bind_file_range(module);
}
