# Included by the export checks: the entry points' names as the interface header lists them in
# kEntryPointNames, so the checks hold no list of their own.

# Sets `result` to the names, in the header's order; fails when the header holds no such table.
function(tessaryn_entry_point_names header result)
  file(READ "${header}" text)
  if(NOT text MATCHES "kEntryPointNames\\[[^]]*\\] = {([^}]*)}")
    message(FATAL_ERROR "${header} has no kEntryPointNames table")
  endif()
  string(REGEX MATCHALL "\"[A-Za-z_][A-Za-z0-9_]*\"" quoted "${CMAKE_MATCH_1}")
  string(REPLACE "\"" "" names "${quoted}")
  set(${result} "${names}" PARENT_SCOPE)
endfunction()
