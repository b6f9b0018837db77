# The copyright file that travels with every package: circles' own licence
# (LICENSE) and a stanza for each library whose code the static programs
# hold, in Debian's machine-readable format (DEP-5). The stanzas and their
# licence texts are in packaging/notices/, taken from the Debian packages
# the code comes from; the long licences whose text Debian keeps in
# /usr/share/common-licenses are in packaging/licenses/ for the archives.
#
# Installed (component documentation) as <docdir>/copyright with the long
# texts in <docdir>/licenses/; the Debian packages keep the copyright file
# only (cmake/debian_files.cmake).
set(circles_notices cli11 nlohmann-json boost gcc-runtime)
if(WIN32)
  list(APPEND circles_notices mingw-w64)
  set(circles_licence_texts GPL-3 mingw-w64)
else()
  list(APPEND circles_notices glibc)
  set(circles_licence_texts GPL-3 LGPL-2.1)
endif()

# LICENSE is "MIT License", a blank line, the copyright line, a blank line
# and the licence text: the same facts as a Files stanza and a License
# paragraph.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE circles_licence_lines)
list(GET circles_licence_lines 2 circles_copyright_line)
string(REGEX REPLACE "^Copyright \\([cC]\\) *" "" circles_copyright_line "${circles_copyright_line}")
list(SUBLIST circles_licence_lines 4 -1 circles_licence_lines)
set(circles_expat_text "")
foreach(line IN LISTS circles_licence_lines)
  if(line STREQUAL "")
    string(APPEND circles_expat_text " .\n")
  else()
    string(APPEND circles_expat_text " ${line}\n")
  endif()
endforeach()

set(circles_copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: circles
Upstream-Contact: ${CIRCLES_MAINTAINER}
Source: ${CIRCLES_HOMEPAGE}
Comment: The programs are linked statically: besides the code of circles
 they hold code of the libraries in the stanzas below, under those
 libraries' own licences. Their Files fields name each library as a folder
 third-party/<library>: the library's code as built into the programs.

Files: *
Copyright: ${circles_copyright_line}
License: Expat

License: Expat
${circles_expat_text}")
foreach(notice IN LISTS circles_notices)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/notices/${notice} text)
  string(APPEND circles_copyright "\n${text}")
endforeach()
# Copied only when it changed, so that an unchanged file keeps its time.
file(WRITE ${PROJECT_BINARY_DIR}/copyright.new "${circles_copyright}")
configure_file(${PROJECT_BINARY_DIR}/copyright.new ${PROJECT_BINARY_DIR}/copyright COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
foreach(notice IN LISTS circles_notices)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/notices/${notice})
endforeach()

list(TRANSFORM circles_licence_texts PREPEND ${PROJECT_SOURCE_DIR}/packaging/licenses/)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CIRCLES_INSTALL_DOCDIR} COMPONENT documentation)
install(FILES ${circles_licence_texts} DESTINATION ${CIRCLES_INSTALL_DOCDIR}/licenses COMPONENT documentation)
