# Windows x64 from Linux with MinGW-w64. Every executable is linked
# statically so that it needs no DLL beyond the system's own: a copied
# circles.exe runs anywhere, and wine finds nothing to look up.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CIRCLES_MINGW_PREFIX x86_64-w64-mingw32)

# The posix thread model: GoogleTest needs std::mutex, which this compiler
# only has with winpthread, and -static links that library in as well.
# GoogleTest enables C too, so both compilers are named.
find_program(CMAKE_C_COMPILER NAMES ${CIRCLES_MINGW_PREFIX}-gcc-posix ${CIRCLES_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${CIRCLES_MINGW_PREFIX}-g++-posix ${CIRCLES_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${CIRCLES_MINGW_PREFIX}-windres)
find_program(CMAKE_AR NAMES ${CIRCLES_MINGW_PREFIX}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${CIRCLES_MINGW_PREFIX}-ranlib REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${CIRCLES_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
