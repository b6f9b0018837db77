# Header-only libraries from the host's Debian packages, for native and
# cross builds alike. Each one reaches the compiler through a folder of its
# own that holds a link to that library's headers and nothing else: a cross
# compiler must never see the rest of the host's /usr/include, whose C
# library headers are not its own.
#
#   circles_header_only(<target> <folder under /usr/include> <Debian package>)
#
# defines the INTERFACE target <target>, or stops with the package to install.
function(circles_header_only target folder package)
  if(TARGET ${target})
    return()
  endif()
  set(headers /usr/include/${folder})
  if(NOT EXISTS ${headers})
    message(FATAL_ERROR "${headers} not found: install the Debian package ${package}")
  endif()
  set(root ${CMAKE_BINARY_DIR}/header-only/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${headers} ${root}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()
