# cmake -DLIBRARY=Tessaryn.dll -DOBJDUMP=x86_64-w64-mingw32-objdump -DENTRY_POINTS=EntryPoints.h
#       -P CheckDllExports.cmake
# Fails unless `objdump -p` shows what a Windows host relies on: an export table that names the
# library Tessaryn.dll and holds exactly the entry points of the ENTRY_POINTS header by their plain
# names, and imports from DLLs that every Windows machine has, none from the compiler's runtime DLLs.
include(${CMAKE_CURRENT_LIST_DIR}/EntryPointNames.cmake)
tessaryn_entry_point_names(${ENTRY_POINTS} expected)
list(LENGTH expected expectedCount)
list(SORT expected)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()

set(problems "")

string(FIND "${listing}" "The Export Tables" exportsAt)
if(exportsAt EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
string(SUBSTRING "${listing}" ${exportsAt} -1 exports)

if(NOT exports MATCHES "\nName[ \t]+[0-9a-fA-F]+ ([^\n]+)\n")
  list(APPEND problems "the export table gives no name")
elseif(NOT CMAKE_MATCH_1 STREQUAL "Tessaryn.dll")
  list(APPEND problems "the export table names the library ${CMAKE_MATCH_1}")
endif()

# Every export has a name: the address table holds as many entries as the name table.
if(NOT exports MATCHES "Export Address Table[ \t]+0*([0-9a-fA-F]+)\n")
  list(APPEND problems "no export count")
else()
  math(EXPR exportCount "0x${CMAKE_MATCH_1}")
  if(NOT exportCount EQUAL expectedCount)
    list(APPEND problems "${exportCount} exports, not ${expectedCount}")
  endif()
endif()

# Each name is a line "\t[   0] Name" of the table that follows its heading.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" nameTable "${exports}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" lines "${nameTable}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.*\\] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
  list(JOIN names " " shown)
  list(APPEND problems "exports ${shown} instead of the entry points")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${listing}")
set(dlls "")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  list(APPEND dlls "${dll}")
  string(TOLOWER "${dll}" lower)
  if(NOT lower MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    list(APPEND problems "imports from ${dll}, which Windows does not ship")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "exports: ${names}; imports from: ${dlls}")
