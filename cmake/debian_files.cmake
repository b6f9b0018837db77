# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of each
# package before it is packed: what Debian asks of a package beyond the
# install rules. The man pages are compressed (gzip -9n: no name and no
# time inside, so the same pages give the same bytes); the programs lose
# the compilers' version notes (.comment), as dh_strip does; each package
# carries the copyright file (cmake/notices.cmake) as
# /usr/share/doc/<package>/copyright, a changelog naming its version and
# its lintian overrides (packaging/lintian/<package>, each with its
# reason). The licence texts that Debian has in /usr/share/common-licenses
# are left to that folder. Other packages are left as the install rules
# made them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

function(circles_run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "failed: ${command}")
  endif()
endfunction()

file(GLOB pages ${CPACK_TEMPORARY_DIRECTORY}/*/usr/share/man/man1/*.1)
foreach(page IN LISTS pages)
  circles_run(gzip -9nf ${page})
endforeach()

file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*)
foreach(program IN LISTS programs)
  circles_run(${CPACK_CIRCLES_OBJCOPY} -R .comment ${program})
endforeach()

# The changelog's date: SOURCE_DATE_EPOCH when set (reproducible builds),
# else now.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "circles (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Version ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")

# CPACK_CIRCLES_DEBIAN_PACKAGES: triples of a staged folder (one per
# component group), the package made from it and its Multi-Arch field.
set(triples ${CPACK_CIRCLES_DEBIAN_PACKAGES})
while(triples)
  list(POP_FRONT triples folder package multi_arch)
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${folder})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  set(docs ${root}/usr/share/doc/${package})
  file(MAKE_DIRECTORY ${docs})
  file(REMOVE_RECURSE ${docs}/LICENSE ${docs}/licenses)
  file(COPY_FILE ${CPACK_CIRCLES_COPYRIGHT} ${docs}/copyright)
  file(WRITE ${docs}/changelog "${changelog}")
  circles_run(gzip -9nf ${docs}/changelog)
  if(EXISTS ${CPACK_CIRCLES_LINTIAN_OVERRIDES}/${package})
    file(MAKE_DIRECTORY ${root}/usr/share/lintian/overrides)
    file(COPY_FILE ${CPACK_CIRCLES_LINTIAN_OVERRIDES}/${package} ${root}/usr/share/lintian/overrides/${package})
  endif()
endwhile()
