# Builds the exe twice more from clean, in two folders of different paths, and
# fails unless both equal the exe of this build byte for byte. Also fails on a
# time stamp in the PE header or a build path anywhere in the exe.
# With a SIGNATURE, EXE is the signed exe of a release: one clean build, with
# that signature attached by the script ATTACH (bash ATTACH SIGNATURE IN OUT,
# as anyone who rebuilds the release does), must equal it.
#   cmake -DSOURCE=... -DBINARY=... -DWORK=... -DEXE=... -DGENERATOR=...
#         -DBUILD_TYPE=... [-DTOOLCHAIN=...] [-DSIGNATURE=... -DATTACH=...]
#         -P CheckReproducible.cmake
set(args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DOMBRILUNE_TESTS=OFF)
if(TOOLCHAIN)
  list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()

file(REMOVE_RECURSE ${WORK})
file(SHA256 ${EXE} expected)
message(STATUS "${EXE}: ${expected}")
set(failed "")
set(folders one second-build)
if(SIGNATURE)
  set(folders rebuilt)
endif()
foreach(dir ${folders})
  set(build ${WORK}/${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} ${args}
                  OUTPUT_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target Ombrilune
                    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The clean build in ${build} failed:\n${log}")
  endif()
  file(GLOB_RECURSE copy ${build}/bin/Ombrilune.exe)
  if(SIGNATURE)
    execute_process(COMMAND bash ${ATTACH} ${SIGNATURE} ${copy} ${build}/signed/Ombrilune.exe
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "The signature ${SIGNATURE} could not be attached to ${copy}")
    endif()
    set(copy ${build}/signed/Ombrilune.exe)
  endif()
  file(SHA256 ${copy} hash)
  message(STATUS "${copy}: ${hash}")
  if(NOT hash STREQUAL expected)
    list(APPEND failed ${copy})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "These clean builds differ from ${EXE}: ${failed}")
endif()

# The PE header's TimeDateStamp: 4 bytes after "PE\0\0" and the machine field.
file(READ ${EXE} lfanew OFFSET 60 LIMIT 4 HEX)
string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" lfanew ${lfanew})
math(EXPR at "${lfanew} + 8")
file(READ ${EXE} stamp OFFSET ${at} LIMIT 4 HEX)
if(NOT stamp STREQUAL "00000000")
  message(FATAL_ERROR "The PE header of ${EXE} holds a time stamp (${stamp})")
endif()

file(READ ${EXE} content HEX)
foreach(path ${SOURCE} ${BINARY})
  string(HEX "${path}" needle)
  string(FIND "${content}" "${needle}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${EXE} holds the build path ${path}")
  endif()
endforeach()
if(SIGNATURE)
  message(STATUS "Reproducible: no time stamp, no build path, the same bytes from a clean build and the signature")
else()
  message(STATUS "Reproducible: no time stamp, no build path, the same bytes from every clean build")
endif()
