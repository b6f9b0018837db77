# What `cmake --install` puts where, in three components:
#
#   tools          bin/circles, bin/circles-batch, bin/circles-explain
#   documentation  the man pages, README.md, the docs/ it links to, and LICENSE
#   development    the public headers, the library, its CMake package
#                  (find_package(circles)) and its pkg-config file
#
# so that `cmake --install build --component tools` takes the programs
# without anything a C++ developer needs. The packages (cmake/package.cmake)
# are made from the same rules.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(cmake/man_pages.cmake)

set(CIRCLES_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/circles)
# A Windows user unpacks the zip and finds README.md and LICENSE beside the
# bin folder, not three levels down.
if(WIN32)
  set(CIRCLES_INSTALL_DOCDIR .)
else()
  set(CIRCLES_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()

# The installed static library must link into any caller's program, whatever
# its compiler, its version and its flags: plain machine code only. A
# whole-program build compiles the library's objects to the compiler's
# intermediate form, which only the same compiler version reads; GCC adds
# the machine code beside it (-ffat-lto-objects), and the install drops the
# intermediate form again (below), as Debian does for its own static
# libraries. Other compilers cannot do both, so there the library is left
# out of the whole-program optimisation.
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(circles_core PRIVATE -ffat-lto-objects)
  else()
    set_target_properties(circles_core PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
  endif()
endif()

# ---- development ---------------------------------------------------------

install(TARGETS circles_lib EXPORT circles-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT tools NAMELINK_COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
# The installed archive keeps its machine code and symbols only: no
# intermediate code of a whole-program build (with the marker symbols GCC
# adds to it) and no compiler version notes (.comment).
if(NOT BUILD_SHARED_LIBS AND NOT WIN32 AND CMAKE_OBJCOPY)
  install(CODE "
    set(archive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:circles_lib>\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" -R .comment -R .gnu.lto_* -R .gnu.debuglto_*
                            -N __gnu_lto_v1 -N __gnu_lto_slim \${archive} RESULT_VARIABLE status)
    if(status EQUAL 0)
      execute_process(COMMAND \"${CMAKE_RANLIB}\" \${archive} RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"could not reduce \${archive} to plain machine code\")
    endif()" COMPONENT development)
endif()
# explanation.h belongs to circles::explain and console/ to the tools'
# platform layer, neither of which is installed.
install(DIRECTORY include/circles DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.h" PATTERN "explanation.h" EXCLUDE PATTERN "console" EXCLUDE)
install(EXPORT circles-targets NAMESPACE circles:: FILE circles-targets.cmake
        DESTINATION ${CIRCLES_CMAKE_PACKAGE_DIR} COMPONENT development)

configure_package_config_file(cmake/circles-config.cmake.in
                              ${PROJECT_BINARY_DIR}/circles-config.cmake
                              INSTALL_DESTINATION ${CIRCLES_CMAKE_PACKAGE_DIR})
# 1.x callers take any 1.y: the public API changes only with the major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/circles-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/circles-config.cmake
              ${PROJECT_BINARY_DIR}/circles-config-version.cmake
        DESTINATION ${CIRCLES_CMAKE_PACKAGE_DIR} COMPONENT development)

# The .pc file finds its prefix from its own place (${pcfiledir}), so the
# same file serves `--prefix` at install time, the tarball and the packages.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(CIRCLES_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH circles_pc_up /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" circles_pc_up "${circles_pc_up}")
  set(CIRCLES_PC_PREFIX "\${pcfiledir}/${circles_pc_up}")
endif()
if(BUILD_SHARED_LIBS)
  set(CIRCLES_PC_CFLAGS " -DCIRCLES_SHARED")
else()
  set(CIRCLES_PC_CFLAGS "")
endif()
configure_file(cmake/circles.pc.in ${PROJECT_BINARY_DIR}/circles.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/circles.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# ---- documentation -------------------------------------------------------

install(FILES README.md LICENSE DESTINATION ${CIRCLES_INSTALL_DOCDIR} COMPONENT documentation)
# The README is short and leaves the details to docs/: its links there
# must lead somewhere in an installed copy too.
install(DIRECTORY docs/ DESTINATION ${CIRCLES_INSTALL_DOCDIR}/docs COMPONENT documentation
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
if(CIRCLES_MAN_PAGE_FILES)
  install(FILES ${CIRCLES_MAN_PAGE_FILES}
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documentation)
endif()

include(cmake/notices.cmake)

# ---- tools ---------------------------------------------------------------

# The tools are always built, and their folders are added before this file
# is included.
set(CIRCLES_TOOLS circles circles-batch circles-explain)
install(TARGETS ${CIRCLES_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
if(BUILD_SHARED_LIBS AND NOT WIN32)
  # A shared library lives in the prefix's lib folder, wherever that is.
  set_target_properties(${CIRCLES_TOOLS} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()

include(cmake/install_test.cmake)
# A WebAssembly build is not installed: what users take from it is the npm
# package (web/), which has a consumer test of its own.
if(BUILD_TESTING AND NOT EMSCRIPTEN)
  circles_add_install_test("${CIRCLES_TOOLS}")
endif()
# The packages take the components that exist when CPack is included: after
# the tools' rules.
include(cmake/package.cmake)

