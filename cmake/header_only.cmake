# Header-only libraries from the host's Debian packages, for native and
# cross builds alike. Each one reaches the compiler through a folder of its
# own that holds a link to that library's headers and nothing else: a cross
# compiler must never see the rest of the host's /usr/include, whose C
# library headers are not its own.
#
#   circles_header_only(<target> <folder under /usr/include> <Debian package>)
#
# defines the INTERFACE target <target>. Without the headers, what links the
# target fails to build, naming the package; nothing else does: the library
# and the program circles need none of these, so a first build of the
# program installs none of them.
function(circles_header_only target folder package)
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} INTERFACE)
  set(headers /usr/include/${folder})
  if(NOT EXISTS ${headers})
    message(STATUS "${headers} not found (Debian package ${package}): what uses it will not build")
    add_custom_target(${target}_missing
      COMMAND ${CMAKE_COMMAND} -E echo "${headers} not found: install the Debian package ${package} (scripts/setup --list names its group)"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
    add_dependencies(${target} ${target}_missing)
    return()
  endif()
  set(root ${CMAKE_BINARY_DIR}/header-only/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${headers} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()
