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
