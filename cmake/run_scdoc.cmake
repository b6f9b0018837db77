# cmake -DSCDOC=... -DSOURCE=page.1.scd -DOUTPUT=page.1 -P run_scdoc.cmake
#
# scdoc reads the page on standard input and writes roff on standard output;
# a page that scdoc rejects fails the build with scdoc's own message, and
# leaves no half-written page behind.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${OUTPUT}.part
                ERROR_VARIABLE complaint RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "scdoc rejected ${SOURCE}: ${complaint}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
