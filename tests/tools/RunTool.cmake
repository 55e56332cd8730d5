# Runs tessaryn-host once and checks what it did. CASE names the case's file, written by
# tool_case, which sets each value below; a list KEY is KEY_COUNT items, KEY_1 ... KEY_<count>,
# each exactly as written, so that no item is split.
#   TOOL, EMULATOR   the program and what runs it (empty unless cross-compiled)
#   ARGS             its arguments
#   WORKDIR          the folder it runs in, made anew
#   STATUS           the exit status it must give
#   STDIN            a file fed to standard input
#   STDOUT_FILE      where standard output goes, instead of being checked
#   STDOUT, STDERR   texts each stream must contain; \n (the two characters) stands for a line
#                    break, as a line break itself does
#   NO_STDOUT        standard output must be empty
#   FILE, FILE_TEXTS a file it must write, and texts that file must contain
#   ABSENT           files in WORKDIR it must not leave behind
#   SVG              a file it must write: well-formed (XMLLINT --noout), one path per legend
#                    entry that has values, containing the texts of SVG_TEXTS, and one that
#                    RSVG_CONVERT renders to a PNG
#   SVG_PATHS        the exact number of paths, when given
#   SVG_MAX_BYTES    the most bytes the SVG may hold, when given
#   HTML             a page it must write, loaded in headless CHROMIUM: not one console message,
#                    and the charting library must have drawn it, with the texts of HTML_TEXTS
#                    in the page as drawn
include("${CASE}")

# Each text of the case's list `key` must occur in `content`.
function(require_texts stream content key)
  if(NOT ${key}_COUNT GREATER 0)
    return()
  endif()
  foreach(at RANGE 1 ${${key}_COUNT})
    string(REPLACE "\\n" "\n" text "${${key}_${at}}")
    string(FIND "${content}" "${text}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${stream} lacks \"${text}\"; it was:\n${content}")
    endif()
  endforeach()
endfunction()

# Appends each item of the case's list `key` to the code in `out`, as a bracket argument (the
# line break after its opening is dropped).
function(bracket_items out key)
  set(code "${${out}}")
  if(${key}_COUNT GREATER 0)
    foreach(at RANGE 1 ${${key}_COUNT})
      string(APPEND code " [==[\n${${key}_${at}}]==]")
    endforeach()
  endif()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The full path of a file the tool must have written into WORKDIR.
function(written_file out name)
  if(NOT EXISTS "${WORKDIR}/${name}")
    message(FATAL_ERROR "${name} was not written")
  endif()
  set(${out} "${WORKDIR}/${name}" PARENT_SCOPE)
endfunction()

# Runs a checking program on a written file; fails with `failure` and the program's errors
# unless it succeeds. `program` is empty when it was not found, `package` holds it.
function(check_with program package failure)
  if(NOT program)
    message(FATAL_ERROR "${package} is needed for this test")
  endif()
  execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${failure}:\n${why}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
set(redirects)
if(STDIN)
  list(APPEND redirects INPUT_FILE "${STDIN}")
endif()
if(STDOUT_FILE)
  list(APPEND redirects OUTPUT_FILE "${STDOUT_FILE}")
else()
  list(APPEND redirects OUTPUT_VARIABLE out)
endif()
# The command is written out with each item in a bracket of its own: expanded from a list, an
# item holding `;` or an unclosed `[` would not stay one argument.
set(command "execute_process(COMMAND")
bracket_items(command EMULATOR)
string(APPEND command " [==[\n${TOOL}]==]")
bracket_items(command ARGS)
string(APPEND command [[ WORKING_DIRECTORY "${WORKDIR}" ${redirects}
  RESULT_VARIABLE status ERROR_VARIABLE err)]])
cmake_language(EVAL CODE "${command}")
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
require_texts(stdout "${out}" STDOUT)
require_texts(stderr "${err}" STDERR)
if(NO_STDOUT AND NOT out STREQUAL "")
  message(FATAL_ERROR "stdout should be empty; it was:\n${out}")
endif()
if(FILE)
  written_file(path "${FILE}")
  file(READ "${path}" content)
  require_texts(${FILE} "${content}" FILE_TEXTS)
endif()
if(ABSENT_COUNT GREATER 0)
  foreach(at RANGE 1 ${ABSENT_COUNT})
    file(GLOB left "${WORKDIR}/${ABSENT_${at}}")
    if(left)
      message(FATAL_ERROR "left behind: ${left}")
    endif()
  endforeach()
endif()

if(SVG)
  written_file(svg "${SVG}")
  check_with("${XMLLINT}" "xmllint (libxml2-utils)" "${SVG} is not well-formed XML"
             --noout "${svg}")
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
  require_texts(${SVG} "${content}" SVG_TEXTS)
  file(SIZE "${svg}" bytes)
  if(DEFINED SVG_MAX_BYTES AND bytes GREATER SVG_MAX_BYTES)
    message(FATAL_ERROR "${SVG} holds ${bytes} bytes, more than ${SVG_MAX_BYTES}")
  endif()
  check_with("${RSVG_CONVERT}" "rsvg-convert (librsvg2-bin)" "rsvg-convert cannot render ${SVG}"
             --format=png "--output=${svg}.png" "${svg}")
endif()

if(HTML)
  written_file(page "${HTML}")
  if(NOT CHROMIUM)
    message(FATAL_ERROR "chromium is needed to load ${HTML}")
  endif()
  # A fresh profile each time; the sandbox cannot start as root.
  set(profile "${WORKDIR}/chromium-profile")
  file(MAKE_DIRECTORY "${profile}")
  set(flags --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
            --disable-component-update --disable-sync --user-data-dir=${profile}
            --enable-logging=stderr --v=0 --virtual-time-budget=10000)
  execute_process(COMMAND id -u OUTPUT_VARIABLE euid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(euid STREQUAL "0")
    list(APPEND flags --no-sandbox)
  endif()
  execute_process(COMMAND ${CHROMIUM} ${flags} --dump-dom "file://${page}"
    TIMEOUT 120 RESULT_VARIABLE loaded OUTPUT_VARIABLE dom ERROR_VARIABLE log)
  if(NOT loaded EQUAL 0)
    message(FATAL_ERROR "chromium failed on ${HTML} (${loaded}):\n${log}")
  endif()
  # The page writes nothing to the console: any message, an error above all, fails.
  string(REGEX MATCHALL "[^\n]*:CONSOLE[^\n]*" console "${log}")
  if(console)
    string(REPLACE ";" "\n" console "${console}")
    message(FATAL_ERROR "${HTML} wrote to the console:\n${console}")
  endif()
  # Axis labels and legends exist only once the library has drawn the graphs from the data.
  string(REGEX MATCHALL "dygraph-axis-label-x\"" xLabels "${dom}")
  if(NOT xLabels)
    message(FATAL_ERROR "${HTML} drew no chart; the page as loaded:\n${dom}")
  endif()
  require_texts("${HTML} as drawn" "${dom}" HTML_TEXTS)
endif()
