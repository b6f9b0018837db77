# 64-bit ARM Linux from an x86-64 host with the GNU cross compiler. The
# programs link against the ARM system libraries that come with the cross
# compiler; scripts/qemu-aarch64-run points the emulator at them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CIRCLES_CROSS_PREFIX aarch64-linux-gnu)

# GoogleTest enables C too, so both compilers are named.
find_program(CMAKE_C_COMPILER NAMES ${CIRCLES_CROSS_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${CIRCLES_CROSS_PREFIX}-g++ REQUIRED)
find_program(CMAKE_AR NAMES ${CIRCLES_CROSS_PREFIX}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${CIRCLES_CROSS_PREFIX}-ranlib REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${CIRCLES_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
