# WebAssembly with emscripten (Debian emscripten, or an emsdk on PATH): its
# own toolchain file, found through em-config, does the work. The programs
# and tests run under Node (the preset's emulator).
find_program(CIRCLES_EM_CONFIG NAMES em-config REQUIRED)
execute_process(COMMAND ${CIRCLES_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE CIRCLES_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${CIRCLES_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's linker runs Node scripts that need acorn. Debian ships it as
# node-acorn in /usr/share/nodejs, on the module path of Debian's own Node
# but not of a Node installed from elsewhere: the link is then told where.
if(EXISTS /usr/share/nodejs/acorn)
  execute_process(COMMAND node -e "require.resolve('acorn')" RESULT_VARIABLE circles_acorn_missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(circles_acorn_missing)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  endif()
endif()

# The programs and test binaries run under Node as command-line programs:
# the host's files and standard streams (NODERAWFS), the module compiled
# before main (Node's fetch cannot load a file path), and the exit status
# passed on after the streams are flushed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1")
