# Fails when the exe is larger than its aim: a tray program is judged by its
# size, and a new toolchain can bring back runtime parts unnoticed.
#   cmake -DEXE=... -DLIMIT=<bytes> -P CheckSize.cmake
file(SIZE ${EXE} bytes)
math(EXPR left "${LIMIT} - ${bytes}")
if(left LESS 0)
  message(FATAL_ERROR "${EXE} has ${bytes} bytes, ${LIMIT} at most: look at the link map beside it")
endif()
message(STATUS "${EXE}: ${bytes} bytes, ${left} left under ${LIMIT}")
