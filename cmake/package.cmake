# Packages made by cpack from the install rules:
#
#   Linux    circles_<version>_<arch>.deb      the tools and their documentation
#            circles-dev_<version>_<arch>.deb  headers, library, CMake and pkg-config files
#            circles-<version>-linux-<cpu>.tar.gz  everything, to unpack anywhere
#   Windows  circles-<version>-windows-x64.zip     the .exe files, README.md, LICENSE,
#            the copyright file and the licence texts it names
#
# scripts/make-packages builds every target's packages into dist/.
set(CPACK_PACKAGE_NAME circles)
set(CPACK_PACKAGE_VENDOR "The circles authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No summary common to all packages: each Debian package's description
# starts with its own (below).
set(CPACK_PACKAGE_DESCRIPTION [[circles reads two circles (six numbers) and prints how they lie: one
encloses the other, they cross, or they are apart. Every rounding of the
evaluation is fixed, so the same input gives the same answer and exit
status on every machine.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${CIRCLES_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${CIRCLES_HOMEPAGE})

# The target's processor, not the build machine's: a cross build packages
# for the machine it builds for.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" circles_cpu)
if(circles_cpu MATCHES "^(x86_64|amd64)$")
  set(circles_cpu x86_64)
  set(circles_deb_arch amd64)
elseif(circles_cpu MATCHES "^(aarch64|arm64)$")
  set(circles_cpu aarch64)
  set(circles_deb_arch arm64)
else()
  set(circles_deb_arch "")
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME circles-${PROJECT_VERSION}-windows-x64)
  # What a Windows user needs: the programs and the two documents, no
  # development files.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL tools documentation)
  set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME circles-${PROJECT_VERSION}-linux-${circles_cpu})
  if(circles_deb_arch)
    list(APPEND CPACK_GENERATOR DEB)
  endif()
endif()

# The Debian packages: one for users, one for developers. The programs are
# linked statically and the library is static, so neither depends on
# anything.
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(NOT WIN32)
  set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${circles_deb_arch})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_multiarch.cmake)
# Read by those scripts: for each component group, its staged folder, its
# package and that package's Multi-Arch field. The programs serve callers
# of any architecture (foreign); the -dev packages of several architectures
# install side by side (same), their library in its own lib/<triplet>.
# The Python package (its own component, where it is built) is made for one
# architecture's Python and sits beside the others' (same).
set(CPACK_CIRCLES_DEBIAN_PACKAGES runtime circles foreign development circles-dev same python python3-circles same)
set(CPACK_CIRCLES_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)
set(CPACK_CIRCLES_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian)
set(CPACK_CIRCLES_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME circles)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION math)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "exact classification of two circles, the same on every machine
${CPACK_PACKAGE_DESCRIPTION}
This package holds the programs and their manual pages: circles answers
one case, circles-batch one case per line, circles-explain shows every
step and rounding behind an answer.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME circles-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "C++ static library for the exact classification of two circles
${CPACK_PACKAGE_DESCRIPTION}
This package holds the C++ library behind the circles programs: classify
two circles, read a number, or run the whole program on bytes in memory,
with the answers of the programs. It has the public headers, the static
library, the CMake package (find_package(circles)) and the pkg-config
file.")

include(CPack)
cpack_add_component_group(runtime DESCRIPTION "The circles programs and their manual")
cpack_add_component_group(development DESCRIPTION "The circles library for C++")
cpack_add_component(tools GROUP runtime)
cpack_add_component(documentation GROUP runtime)
cpack_add_component(development GROUP development)
