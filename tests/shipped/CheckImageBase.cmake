# The 32-bit exe must not ask for 0x400000, where Wine's own loader sits when
# Linux runs it as a position-independent program; and it must stay movable,
# as Windows expects.
#   cmake -DOBJDUMP=... -DEXE=... -P CheckImageBase.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" found "${header}")
set(base ${CMAKE_MATCH_1})
string(REGEX MATCH "DllCharacteristics[ \t]+([0-9a-fA-F]+)" found "${header}")
set(traits ${CMAKE_MATCH_1})
if(NOT base OR NOT traits)
  message(FATAL_ERROR "no image base or DLL characteristics in the header of ${EXE}")
endif()
if(base MATCHES "^0*400000$")
  message(FATAL_ERROR "${EXE} asks for 0x400000, where Wine's loader sits: see the image base in CMakeLists.txt")
endif()
math(EXPR movable "0x${traits} & 0x40")
if(NOT movable)
  message(FATAL_ERROR "${EXE} cannot be moved (no dynamic base, characteristics 0x${traits})")
endif()
message(STATUS "${EXE}: image base 0x${base}, movable")
