# `cmake --install` puts the package (component python) where Debian's
# python3 looks: lib/python3/dist-packages under the prefix /usr (the place
# of Debian's own packages), lib/python3.X/dist-packages under any other
# prefix (under the default /usr/local that is on its path; elsewhere point
# PYTHONPATH at it).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(circles_python_site lib/python3/dist-packages)
else()
  set(circles_python_site lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages)
endif()
set(CIRCLES_PYTHON_INSTALL_DIR ${circles_python_site} CACHE STRING
    "Where cmake --install puts the Python package circles, under the prefix")

install(TARGETS circles_python LIBRARY DESTINATION ${CIRCLES_PYTHON_INSTALL_DIR}/circles COMPONENT python)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/circles/ DESTINATION ${CIRCLES_PYTHON_INSTALL_DIR}/circles
        COMPONENT python PATTERN "__pycache__" EXCLUDE)
# Its Debian package gets the copyright file and changelog that every
# package of the project gets (cmake/debian_files.cmake).

# cpack (cmake/package.cmake) makes the component its own Debian package,
# python3-circles, for the Python it was built for: the module's file name
# carries that Python's version, and numpy is what it imports. The
# variables go to the top-level scope, where cmake/package.cmake includes
# CPack.
math(EXPR circles_python_next_minor "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-circles PARENT_SCOPE)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python PARENT_SCOPE)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${circles_python_next_minor}), python3-numpy"
    PARENT_SCOPE)
# The module's own libraries (the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON PARENT_SCOPE)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "exact classification of two circles, for Python (numpy, pandas, Dask)
The Python package circles: the circles library's exact classification of
two circles, its reading of numbers and its whole runs over numpy arrays,
with the GIL released, and its explanation of a run." PARENT_SCOPE)
