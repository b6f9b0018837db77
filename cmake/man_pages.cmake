# The manual pages: written in scdoc (man/*.1.scd), turned into roff at
# build time. CIRCLES_MAN_PAGES is AUTO by default, which builds them when
# scdoc is there and says so when it is not; ON insists (a package must never
# ship without them), OFF leaves them out. Windows has no man, so they are
# never built for it.
#
# Sets CIRCLES_MAN_PAGE_FILES to the roff files that the build makes.
set(CIRCLES_MAN_PAGES AUTO CACHE STRING "Build and install the man pages with scdoc: ON, OFF or AUTO")
set_property(CACHE CIRCLES_MAN_PAGES PROPERTY STRINGS ON OFF AUTO)

set(CIRCLES_MAN_PAGE_FILES)
if(WIN32 OR CIRCLES_MAN_PAGES STREQUAL "OFF")
  return()
endif()

find_program(CIRCLES_SCDOC scdoc)
if(NOT CIRCLES_SCDOC)
  if(CIRCLES_MAN_PAGES STREQUAL "ON")
    message(FATAL_ERROR "scdoc not found: install the Debian package scdoc, "
                        "or configure with -DCIRCLES_MAN_PAGES=OFF to build without the man pages")
  endif()
  message(STATUS "scdoc not found: the man pages are not built (Debian package scdoc)")
  return()
endif()

foreach(page circles circles-batch circles-explain)
  set(source ${PROJECT_SOURCE_DIR}/man/${page}.1.scd)
  set(roff ${PROJECT_BINARY_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${roff}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${CIRCLES_SCDOC} -DSOURCE=${source} -DOUTPUT=${roff}
            -P ${PROJECT_SOURCE_DIR}/cmake/run_scdoc.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/run_scdoc.cmake
    COMMENT "Building the man page ${page}.1"
    VERBATIM)
  list(APPEND CIRCLES_MAN_PAGE_FILES ${roff})
endforeach()
add_custom_target(circles_man_pages ALL DEPENDS ${CIRCLES_MAN_PAGE_FILES})
