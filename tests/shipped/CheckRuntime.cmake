# Fails when the link map shows a part of the C++ runtime that the shipped exe
# must do without (LeanRuntime.cpp tells why); prints the exe's size.
#   cmake -DMAP=... -DEXE=... -DUNWANTED=<regex of archive members> -P CheckRuntime.cmake
file(SIZE ${EXE} bytes)
math(EXPR kb "(${bytes} + 1023) / 1024")
message(STATUS "${EXE}: ${bytes} bytes (${kb} KB)")

file(STRINGS ${MAP} found REGEX "${UNWANTED}")
list(REMOVE_DUPLICATES found)
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "The exe links parts of the runtime it must do without:\n  ${lines}")
endif()
message(STATUS "None of the runtime's heavy parts is linked (${UNWANTED})")
