# Fails when the program imports a DLL other than those Windows keeps in its
# KnownDLLs list: it must run from a bare folder, with the runtime linked in
# statically, and no file beside the exe may stand in for a DLL it imports
# (the others are bound at run time, from the system folder). So the
# accessibility library and COM (oleacc, ole32, oleaut32), which a screen
# reader's first question loads, stay out of the import table too.
# Fails too when it imports a function that Windows 7 SP1 does not have: the
# exe would not start there. Those are looked up at run time.
#   cmake -DOBJDUMP=... -DEXE=... -P CheckImports.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
set(newer_than_7
  GetDpiForSystem GetDpiForWindow GetSystemMetricsForDpi AdjustWindowRectExForDpi
  SystemParametersInfoForDpi EnableNonClientDpiScaling SetProcessDpiAwarenessContext
  SetThreadDpiAwarenessContext GetDpiForMonitor SetProcessDpiAwareness
  SetDefaultDllDirectories)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
set(foreign "")
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOUPPER "${dll}" upper)
  message(STATUS "imports ${dll}")
  if(NOT upper MATCHES "^(KERNEL32|USER32|GDI32|ADVAPI32|MSVCRT)\\.DLL$")
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${EXE} imports DLLs that are not KnownDLLs: ${foreign}")
endif()

# Each imported function is a line "<address> <hint> <name>" in the import
# tables; binutils 2.44 puts a column "<none>" before the hint and gives it in hex.
string(REGEX MATCHALL "\n\t[0-9a-f]+[\t ]+(<none>[\t ]+)?[0-9a-f]+ +[A-Za-z_][A-Za-z0-9_]*" entries "${dump}")
set(functions "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".* ([A-Za-z_][A-Za-z0-9_]*)$" "\\1" name "${entry}")
  list(APPEND functions ${name})
endforeach()
list(LENGTH functions count)
if(count EQUAL 0)
  message(FATAL_ERROR "No imported function found in the dump of ${EXE}: the check cannot see them")
endif()
set(newer "")
foreach(name IN LISTS newer_than_7)
  if(name IN_LIST functions)
    list(APPEND newer ${name})
  endif()
endforeach()
if(newer)
  message(FATAL_ERROR "${EXE} imports functions that Windows 7 does not have: ${newer}")
endif()
message(STATUS "${count} functions imported, none of them newer than Windows 7: ${newer_than_7}")
