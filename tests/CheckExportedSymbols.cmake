# cmake -DLIBRARY=libTessaryn.so -DNM=nm -DENTRY_POINTS=EntryPoints.h -DEXPORTS_MAP=exports.map
#       -P CheckExportedSymbols.cmake
# Fails unless `nm -D --defined-only LIBRARY` lists exactly the plug-in's entry points, as the
# ENTRY_POINTS header names them, and the load notification DllMain that Linux builds export too;
# and unless the version script EXPORTS_MAP makes global exactly those names.
include(${CMAKE_CURRENT_LIST_DIR}/EntryPointNames.cmake)
tessaryn_entry_point_names(${ENTRY_POINTS} expected)
list(APPEND expected DllMain)
list(SORT expected)

file(READ ${EXPORTS_MAP} map)
if(NOT map MATCHES "global:([^:]*)local:")
  message(FATAL_ERROR "${EXPORTS_MAP} has no global list")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" global "${CMAKE_MATCH_1}")
list(SORT global)
if(NOT global STREQUAL expected)
  message(FATAL_ERROR "${EXPORTS_MAP} makes global: ${global}\nexpected: ${expected}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${names}")
