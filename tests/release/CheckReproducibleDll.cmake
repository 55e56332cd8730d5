# cmake -DSOURCE=dir -DWORK=dir -DGENERATOR=... -DBUILD_TYPE=Release -DSHIPPED=Tessaryn.dll
#       -P CheckReproducibleDll.cmake
# Builds Tessaryn.dll afresh in two folders of WORK, one after the other (so at different
# times), with paths of different lengths, and fails unless both files and the DLL of the
# Windows tree (SHIPPED, the one the release archive takes) are the same byte for byte. No
# SOURCE_DATE_EPOCH: the build itself must not depend on the time.
unset(ENV{SOURCE_DATE_EPOCH})
set(folders ${WORK}/first ${WORK}/second-build-in-a-longer-folder)
file(REMOVE_RECURSE ${WORK})
foreach(folder IN LISTS folders)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${folder} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/mingw-w64-x86_64.cmake
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DTESSARYN_BUILD_TESTS=OFF
    COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${folder} --target Tessaryn --parallel 4
    COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
endforeach()

list(TRANSFORM folders APPEND /bin/Tessaryn.dll OUTPUT_VARIABLE dlls)
list(APPEND dlls ${SHIPPED})
list(GET dlls 0 reference)
foreach(dll IN LISTS dlls)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${reference} ${dll}
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${dll} differs from ${reference}")
  endif()
endforeach()
file(SIZE ${reference} size)
file(SHA256 ${reference} sha256)
message(STATUS "Tessaryn.dll: ${size} bytes, SHA-256 ${sha256}, the same in all three builds")
file(REMOVE_RECURSE ${WORK})
