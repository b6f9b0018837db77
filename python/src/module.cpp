// The module `circles._circles`: the library's enumerations, and the parts'
// functions. The package circles (circles/__init__.py) wraps them in the
// API a Python user calls.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "circles/circles.h"

namespace py = pybind11;

namespace {

void bind_enums(py::module_& module) {
    py::enum_<circles::CircleRelation>(module, "Relation", "How two circles lie; the value is the program's answer.")
        .value("FIRST_ENCLOSES_SECOND", circles::CircleRelation::FirstEnclosesSecond)
        .value("SECOND_ENCLOSES_FIRST", circles::CircleRelation::SecondEnclosesFirst)
        .value("CROSSING", circles::CircleRelation::Crossing)
        .value("APART", circles::CircleRelation::Apart);
    py::enum_<circles::Fault>(module, "Fault", "Why a run or a classification ended without an answer.")
        .value("NONE", circles::Fault::None)
        .value("INVALID_OPERATION", circles::Fault::InvalidOperation)
        .value("OVERFLOW", circles::Fault::Overflow);
    py::enum_<circles::FaultStep>(module, "FaultStep", "The operation of the evaluation that raised a fault.")
        .value("NONE", circles::FaultStep::None)
        .value("CENTRE_DIFFERENCE", circles::FaultStep::CentreDifference)
        .value("DISTANCE_ROUNDING", circles::FaultStep::DistanceRounding)
        .value("RADIUS_DIFFERENCE", circles::FaultStep::RadiusDifference)
        .value("CONTAINMENT", circles::FaultStep::Containment)
        .value("RADIUS_SUM", circles::FaultStep::RadiusSum);
    py::enum_<circles::NumberStatus>(module, "NumberStatus", "How reading one number went.")
        .value("NUMBER", circles::NumberStatus::Number)
        .value("NO_NUMBER", circles::NumberStatus::NoNumber)
        .value("END_OF_INPUT", circles::NumberStatus::EndOfInput)
        .value("OVERFLOW", circles::NumberStatus::Overflow);
    py::enum_<circles::RunEnd>(module, "RunEnd", "How a whole run ended.")
        .value("ANSWER", circles::RunEnd::Answer)
        .value("SHORT_INPUT", circles::RunEnd::ShortInput)
        .value("FAULTED", circles::RunEnd::Faulted);
}

}  // namespace

PYBIND11_MODULE(_circles, module) {
    module.doc() = "The circles library's functions; use the package circles.";
    bind_enums(module);
    circles::python::bind_classify(module);
    circles::python::bind_reading(module);
    circles::python::bind_lines(module);
    circles::python::bind_explain(module);
}
