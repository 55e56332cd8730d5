# Fails, naming file and line, when one of FILES (a list) has a quoted include that names no
# folder ("X.h") or climbs out of its folder ("../chart/X.h"). The compiler looks for such an
# include beside the file first, so the header roots alone would not keep the stages apart.
# It fails as well on an angle-bracket include from a folder in REFUSED_LIBRARIES (a list, such
# as CLI): a library in the system's include folder is found whatever the stage links.
set(refused 0)
foreach(file ${FILES})
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "^\\.\\.?/" OR NOT included MATCHES "/")
        message(NOTICE "${file}:${number}: #include \"${included}\" must name the header's "
                       "stage folder (\"csv/CsvReader.h\"), not a path relative to this file")
        math(EXPR refused "${refused} + 1")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(([^/>]*)/[^>]*)>")
      set(included "${CMAKE_MATCH_1}")
      list(FIND REFUSED_LIBRARIES "${CMAKE_MATCH_2}" refused_at)
      if(refused_at GREATER -1)
        message(NOTICE "${file}:${number}: #include <${included}> is refused here: the "
                       "library is for the command-line stage alone")
        math(EXPR refused "${refused} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(refused GREATER 0)
  message(FATAL_ERROR "${refused} include(s) reach past the stage's links")
endif()
