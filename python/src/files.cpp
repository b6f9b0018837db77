/*
 * Opens files for binary reading by path and raises errno failures as an OSError naming the file,
 * thrown so that pybind11 passes the set Python error on.
 */
#include "files.h"

#include <cerrno>

namespace py = pybind11;

namespace circles::python {

void raise_os_error(int error, const std::string& name) {
    // PyErr_SetFromErrnoWithFilename takes its code from errno, so the caller's saved value is put
    // back first.
    errno = error;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, name.c_str());
    throw py::error_already_set();
}

OpenFile open_for_reading(const std::string& name, const std::string& caller) {
    if (name.find('\0') != std::string::npos) throw py::value_error(caller + "embedded null byte in the path");
    OpenFile file(std::fopen(name.c_str(), "rb"), std::fclose);
    if (!file) raise_os_error(errno, name);
    return file;
}

}  // namespace circles::python
