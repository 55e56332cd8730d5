# The rules every file of the source tree keeps, over the tracked files (or, outside a git
# checkout, as in an unpacked source archive, every file but those of build folders):
#   conflict-markers  no text holds a line that a merge left unresolved
#   file-purpose      every C and C++ source and header (.h, .cpp, .c) of the library, the
#                     stand-in host, the shared support, the tools, the tests, the fuzzers, the
#                     benchmarks and the examples opens with a // line saying what it is for
#   tool-file-size    no C++ source of tessaryn-host is over 600 lines, so that each can be read
#                     whole
# Run as: cmake -DSOURCE=<tree> [-DBUILD=<build folder>] -P TreeRules.cmake
# Each broken rule is one line naming the file and the rule; any fails the run.
cmake_minimum_required(VERSION 3.25)

# The markers are written as classes ([<]...) so that this file does not hold them itself.
set(most_tool_file_lines 600)
set(conflict_marker "(^|\n)([<][<][<][<][<][<][<] |[=][=][=][=][=][=][=]\r?(\n|$)|[>][>][>][>][>][>][>] )")

find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE}/.git)
  # Names as they are, not quoted; a CMake string holds no NUL, so a line break ends each one.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} -c core.quotePath=false ls-files
                  OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE}")
  endif()
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" files "${listed}")
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/*)
  list(FILTER files EXCLUDE REGEX "^(\\.git|build[^/]*)/")
  if(BUILD)
    file(RELATIVE_PATH build_in_source ${SOURCE} ${BUILD})
    if(NOT build_in_source MATCHES "^\\.\\.")
      list(FILTER files EXCLUDE REGEX "^${build_in_source}/")
    endif()
  endif()
endif()

set(broken 0)
foreach(file IN LISTS files)
  # A file deleted in the work tree but still in the index is git's to report, not ours.
  if(NOT EXISTS ${SOURCE}/${file} OR IS_DIRECTORY ${SOURCE}/${file})
    continue()
  endif()
  file(READ ${SOURCE}/${file} text)
  if(text MATCHES "${conflict_marker}")
    message("${file}: conflict-markers: holds a line that a merge left unresolved")
    math(EXPR broken "${broken} + 1")
  endif()
  if(file MATCHES "^(src|standin|support|tools|tests|fuzz|bench|examples)/.*\\.(h|cpp|c)$"
     AND NOT text MATCHES "^//")
    message("${file}: file-purpose: the first line is not a // line saying what it is for")
    math(EXPR broken "${broken} + 1")
  endif()
  if(file MATCHES "^tools/tessaryn-host/.*\\.(cpp|h)$")
    # A last line without its line break counts too.
    string(REGEX MATCHALL "\n" line_ends "${text}\n")
    list(LENGTH line_ends lines)
    if(text MATCHES "\n$")
      math(EXPR lines "${lines} - 1")
    endif()
    if(lines GREATER most_tool_file_lines)
      message("${file}: tool-file-size: ${lines} lines, over ${most_tool_file_lines}")
      math(EXPR broken "${broken} + 1")
    endif()
  endif()
endforeach()

list(LENGTH files checked)
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} rule(s) broken in ${checked} files")
endif()
message("${checked} files keep every rule")
