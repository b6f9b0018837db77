// Files the module opens by a path that Python handed it as bytes, and the
// OSError that names such a file.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdio>
#include <memory>
#include <string>

namespace circles::python {

using OpenFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Raises OSError for `error` (an errno value) and the file `name`, as
// Python's own file functions do.
[[noreturn]] void raise_os_error(int error, const std::string& name);

// `name` opened for binary reading; a name holding a NUL byte (which fopen
// would cut short, opening another file) is a ValueError led by `caller`,
// a failed open an OSError.
OpenFile open_for_reading(const std::string& name, const std::string& caller);

}  // namespace circles::python
