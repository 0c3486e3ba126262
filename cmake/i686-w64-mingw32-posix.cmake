# The tests of the shipped 32-bit build: same target, posix thread model.
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
unset(OMBRILUNE_TEST_TOOLCHAIN)
