# Writes OUTPUT as the files PARTS (a list) one after the other: how the
# build makes the package's entries from the body they share (api.js) and
# each entry's own end. Run as cmake -DOUTPUT=... -DPARTS=a;b -P assemble.cmake.
set(text "// Made by the build from web/package/: ")
set(names "")
foreach(part IN LISTS PARTS)
  get_filename_component(name ${part} NAME)
  list(APPEND names ${name})
endforeach()
list(JOIN names " and " names)
string(APPEND text "${names}.\n")
# A CommonJS file is not strict unless it says so; ES modules always are.
if(OUTPUT MATCHES "\\.cjs$")
  string(APPEND text "\"use strict\";\n")
endif()
foreach(part IN LISTS PARTS)
  file(READ ${part} content)
  string(APPEND text "${content}")
endforeach()
file(WRITE ${OUTPUT}.part "${text}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
