# Run by cpack (CPACK_POST_BUILD_SCRIPTS) on the packages it made: adds the
# Multi-Arch field, which cpack cannot write, to each Debian package's
# control file (CPACK_CIRCLES_DEBIAN_PACKAGES names the value of each
# package). dpkg-deb unpacks and packs the package again; with
# SOURCE_DATE_EPOCH set it gives the same bytes each time.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(triples ${CPACK_CIRCLES_DEBIAN_PACKAGES})
while(triples)
  list(POP_FRONT triples folder package multi_arch)
  foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${deb} NAME)
    if(NOT name MATCHES "^${package}_")
      continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/multiarch-${package})
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE status)
    if(status EQUAL 0)
      file(READ ${tree}/DEBIAN/control control)
      string(REPLACE "\nPackage:" "\nMulti-Arch: ${multi_arch}\nPackage:" control "${control}")
      file(WRITE ${tree}/DEBIAN/control "${control}")
      execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${deb}
                      OUTPUT_QUIET RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not add Multi-Arch: ${multi_arch} to ${deb}")
    endif()
    file(REMOVE_RECURSE ${tree})
  endforeach()
endwhile()
