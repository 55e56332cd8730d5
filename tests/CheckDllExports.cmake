# cmake -DLIBRARY=Tessaryn.dll -DOBJDUMP=x86_64-w64-mingw32-objdump -P CheckDllExports.cmake
# Fails unless `objdump -p` shows what a Windows host relies on: an export table that names the
# library Tessaryn.dll and holds exactly the five entry points by their plain names, and imports
# from DLLs that every Windows machine has, none from the compiler's runtime DLLs.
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
elseif(NOT CMAKE_MATCH_1 STREQUAL "5")
  list(APPEND problems "${CMAKE_MATCH_1} (hex) exports, not 5")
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
set(expected GetFunctionTable GetPluginInfo Init Release SetSiteInterface)
if(NOT names STREQUAL expected)
  list(JOIN names " " shown)
  list(APPEND problems "exports ${shown} instead of the five entry points")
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
