# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of each
# package before it is packed: what Debian asks of a package beyond the
# install rules. The man pages are compressed (gzip -9n: no name and no
# time inside, so the same pages give the same bytes), and each package
# carries the licence as /usr/share/doc/<package>/copyright and a changelog
# naming its version. Other packages are left as the install rules made
# them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

file(GLOB pages ${CPACK_TEMPORARY_DIRECTORY}/*/usr/share/man/man1/*.1)
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()

# The changelog's date: SOURCE_DATE_EPOCH when set (reproducible builds),
# else now.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "circles (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Version ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")

# CPACK_CIRCLES_DEBIAN_DOCS: pairs of a staged folder (one per component
# group) and the package made from it.
set(pairs ${CPACK_CIRCLES_DEBIAN_DOCS})
while(pairs)
  list(POP_FRONT pairs folder package)
  set(docs ${CPACK_TEMPORARY_DIRECTORY}/${folder}/usr/share/doc/${package})
  if(IS_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}/${folder})
    file(MAKE_DIRECTORY ${docs})
    file(COPY_FILE ${CPACK_RESOURCE_FILE_LICENSE} ${docs}/copyright)
    file(WRITE ${docs}/changelog "${changelog}")
    execute_process(COMMAND gzip -9nf ${docs}/changelog RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip could not compress ${docs}/changelog")
    endif()
  endif()
endwhile()
