# The test of an installed tree (tests/install/check-install): installs this
# build into a prefix inside the build folder, then runs the installed tools
# and builds tests/consumer/ against it with find_package and pkg-config.
# `tools` are the tool targets of this build.
function(circles_add_install_test tools)
  find_program(CIRCLES_BASH bash REQUIRED)
  if(BUILD_SHARED_LIBS)
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  # Why a build has no man pages decides whether their absence is a fault.
  if(CIRCLES_MAN_PAGE_FILES)
    set(man_pages ON)
  elseif(WIN32)
    set(man_pages windows)
  elseif(CIRCLES_MAN_PAGES STREQUAL "OFF")
    set(man_pages OFF)
  else()
    set(man_pages no-scdoc)
  endif()
  add_test(NAME install_and_consume
    COMMAND ${CIRCLES_BASH} ${PROJECT_SOURCE_DIR}/tests/install/check-install
            --build ${PROJECT_BINARY_DIR}
            --work ${PROJECT_BINARY_DIR}/install-test
            --cxx ${CMAKE_CXX_COMPILER} --cxx-flags "${CMAKE_CXX_FLAGS}"
            --version ${PROJECT_VERSION} --libdir ${CMAKE_INSTALL_LIBDIR}
            --tools "${tools}"
            --man-pages ${man_pages} --shared ${shared}
            --exe-suffix "${CMAKE_EXECUTABLE_SUFFIX}"
            --toolchain "${CMAKE_TOOLCHAIN_FILE}"
            --emulator "${CMAKE_CROSSCOMPILING_EMULATOR}"
            --generator ${CMAKE_GENERATOR})
  set_tests_properties(install_and_consume PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
