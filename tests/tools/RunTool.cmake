# Runs tessaryn-host once and checks what it did. Lists use | between their items.
#   TOOL, EMULATOR   the program and what runs it (empty unless cross-compiled)
#   ARGS             its arguments
#   WORKDIR          the folder it runs in, made anew
#   STATUS           the exit status it must give
#   STDOUT, STDERR   texts each stream must contain; \n stands for a line break
#   SVG              a file it must write: well-formed (XMLLINT --noout), one path per legend
#                    entry that has values, and containing the texts of SVG_TEXTS
#   SVG_PATHS        the exact number of paths, when given
function(split_list out text)
  string(REPLACE "|" ";" items "${text}")
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

function(require_texts stream content texts)
  split_list(expected "${texts}")
  foreach(text IN LISTS expected)
    string(REPLACE "\\n" "\n" text "${text}")
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${stream} lacks \"${text}\"; it was:\n${content}")
    endif()
  endforeach()
endfunction()

split_list(emulator "${EMULATOR}")
split_list(args "${ARGS}")
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(COMMAND ${emulator} ${TOOL} ${args}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
require_texts(stdout "${out}" "${STDOUT}")
require_texts(stderr "${err}" "${STDERR}")

if(SVG)
  set(svg "${WORKDIR}/${SVG}")
  if(NOT EXISTS "${svg}")
    message(FATAL_ERROR "${SVG} was not written")
  endif()
  if(NOT XMLLINT)
    message(FATAL_ERROR "xmllint is needed to check ${SVG}")
  endif()
  execute_process(COMMAND ${XMLLINT} --noout "${svg}" RESULT_VARIABLE lint ERROR_VARIABLE why)
  if(NOT lint EQUAL 0)
    message(FATAL_ERROR "${SVG} is not well-formed XML:\n${why}")
  endif()
  file(READ "${svg}" content)
  string(REGEX MATCHALL "<path " paths "${content}")
  string(REGEX MATCHALL "width=\"10\" height=\"10\"" legend "${content}")
  string(REGEX MATCHALL "\\(no values\\)" empty "${content}")
  list(LENGTH paths pathCount)
  list(LENGTH legend legendCount)
  list(LENGTH empty emptyCount)
  math(EXPR drawn "${legendCount} - ${emptyCount}")
  if(NOT pathCount EQUAL drawn)
    message(FATAL_ERROR "${pathCount} paths for ${drawn} series with values")
  endif()
  if(DEFINED SVG_PATHS AND NOT pathCount EQUAL SVG_PATHS)
    message(FATAL_ERROR "${pathCount} paths, not ${SVG_PATHS}")
  endif()
  require_texts(${SVG} "${content}" "${SVG_TEXTS}")
endif()
