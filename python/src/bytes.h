// The bytes of a Python bytes object, read in place.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string_view>

namespace circles::python {

// Valid while the object lives; anything other than bytes is a TypeError.
inline std::string_view bytes_view(pybind11::handle bytes) {
    if (!PyBytes_Check(bytes.ptr())) throw pybind11::type_error("expected bytes");
    return {PyBytes_AS_STRING(bytes.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()))};
}

}  // namespace circles::python
