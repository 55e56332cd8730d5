# check: Tessaryn's own, each faulty fixture, its refusals, and its pieces called directly.

# The plug-in passes every property; each fixture breaks exactly one.
# On Windows as a plug-in author runs it: the DLL named as it lies beside the tool.
set(OWN_PLUGIN)
if(WIN32)
  set(OWN_PLUGIN Tessaryn.dll)
endif()
tool_case(check STATUS 0 ARGS check ${OWN_PLUGIN}
  STDOUT "ruxSpline takes 2 arrays then 2 numbers" " passed, 0 failed")
tool_case(check_sound_fixture_json STATUS 0 ARGS check --json --plugin $<TARGET_FILE:faulty_none>
  STDOUT "\"name\": \"Half takes 0 arrays then 1 number\"" "\"passed\": 30, \"failed\": 0}")
# check_fault(FAULT property): the faulty plug-in built with FAULT fails `property` and nothing else.
# The race fixture fails `threads` only once enough calls were seen to overlap, whatever the
# machine's load; too few overlaps would be a skip, which fails its case too.
function(check_fault fault property)
  string(TOLOWER "${fault}" fault)
  tool_case(check_fault_${fault} STATUS 1 ARGS check --json --plugin $<TARGET_FILE:faulty_${fault}>
    STDOUT "{\"property\": \"${property}\", \"result\": \"fail\"" "\"failed\": 1}")
endfunction()
check_fault(READS_PAST           bounds)
check_fault(WRITES_PAST_INFO     info-bounds)
check_fault(THROWS               exceptions)
check_fault(NOT_REPEATABLE       repeatable)
check_fault(RACES                threads)
check_fault(KEEPS_POINTER        site-copy)
check_fault(HANGS                time)
check_fault(CRASHES              returns)
check_fault(READS_PAST_SITE      site-bounds)
check_fault(UNWRITTEN            filled)
check_fault(FOREIGN_ARRAY        result)
check_fault(LOAD_EXITS           load)
check_fault(LOAD_CRASHES         load)
check_fault(LOAD_HANGS           load)
check_fault(LEAVES_PROCESS       processes)
check_fault(FORGES               returns)
check_fault(CRASHES_LATE         returns)
check_fault(CACHES               distinct-inputs)
check_fault(READS_BEFORE_LIST    bounds)
check_fault(WRITES_BEFORE_RESULT bounds)
check_fault(READS_BEFORE_AT_INF  bounds)
check_fault(TABLE_CHANGES        table-address)
check_fault(COUNT_EXCEEDS        table)
check_fault(NAME_ESCAPES         table)
check_fault(NAME_NOT_UTF8        table)
check_fault(NAME_STARTS_WITH_DIGIT table)
check_fault(WRITES_ARGUMENT      bounds)
check_fault(READS_RESULT         filled)
check_fault(FIXED_SCRATCH        returns)
check_fault(FLUSHES_DENORMALS    host-state)
check_fault(ROUNDS_UP            host-state)
check_fault(ROUNDS_UP_IN_CALL    host-state)
check_fault(REOPENS_GUARD        host-state)
# Its calls after the memory probe's reach the probe's memory limit again and again: each is
# reported under memory, not as the crash of its write through the null pointer it was given.
# Not under AddressSanitizer, whose own allocator ends the process at the limit.
if(NOT TESSARYN_SANITIZE)
  check_fault(LEAKS_MEMORY       memory)
endif()
# A fault handler that mends faults is SIGSEGV's and SIGBUS's on Linux and a vectored exception
# handler on Windows, which the probe's own fault on a page of its own meets first. Stop-signal
# handlers are read back on Linux only: on Windows the same fault is a console control handler,
# which cannot be read back.
check_fault(MENDS_FAULTS         host-state)
if(NOT WIN32)
  check_fault(TAKES_SIGNALS      host-state)
  # Put back before the call returns, a handler is seen only as it is changed.
  check_fault(SWAPS_SIGNALS      host-state)
  tool_case(check_swaps_signals_named STATUS 1 ARGS check --json
    --plugin $<TARGET_FILE:faulty_swaps_signals>
    STDOUT "the handling of SIGINT was changed and put back\"")
endif()
# A routine that reads past its array in every call fails bounds at the first call and has every
# other property judged, on Windows too, where such a call is abandoned and the probe goes on
# with the next one instead of a new process for each.
tool_case(check_reads_past_every_call STATUS 1 ARGS check --plugin $<TARGET_FILE:faulty_reads_past>
  STDOUT "bounds           FAIL    Scaled(array[0] of empty markers, 0) with 0 bars, host memory ends at a guard page\n                           read at byte 0 past the end of argument array 1"
         "25 passed, 1 failed")
# A routine that asks for more result arrays than the fault watch holds meets the host's limit:
# returns fails with the limit named, not as an exception, and the function is probed no
# further.
# Causes named as they are, each within a few seconds, the function then probed no further: a
# fault loop under a handler of the plug-in's (the probe's watch takes its handlers back from
# the call that does not return), a thread of the plug-in's that writes into a result array
# after its call returned, a call that closes the probe's channel.
function(check_cause fault property detail skipped)
  string(TOLOWER "${fault}" fault)
  tool_case(check_cause_${fault} STATUS 1 ARGS check --json --plugin $<TARGET_FILE:faulty_${fault}>
    STDOUT "{\"property\": \"${property}\", \"result\": \"fail\"" "${detail}"
           "\"detail\": \"not checked: ${skipped}\"}" "\"failed\": 1}")
  # A guard against a probe that waits out the per-call limit, with room for a sanitized build.
  set_tests_properties(tool_check_cause_${fault} PROPERTIES TIMEOUT 60)
endfunction()
check_cause(LOOP host-state
  "during a call that had not returned 500 ms later; with the host's handler back, the call faulted at once: "
  "a call took over the host's crash handlers")
if(NOT WIN32)
  check_cause(LATE_WRITE bounds
    "a thread of the plug-in's, outside every call, made a write at byte 4096 of the mapping of a result array of an earlier call, "
    "a thread of the plug-in's wrote into the host's memory after a call returned")
  check_cause(CLOSES_DESCRIPTORS host-state
    "the plug-in closed the probe's descriptors: the channel on which the probe reports to the checking process was closed or replaced"
    "a call closed the probe's channel")
endif()
tool_case(check_exhausts_host STATUS 1 ARGS check --json
  --plugin $<TARGET_FILE:faulty_exhausts_host>
  STDOUT "{\"property\": \"returns\", \"result\": \"fail\""
         "\"detail\": \"host limit reached: more than 16384 result arrays in one call\""
         "not checked: a call reached the host's limit" "\"failed\": 1}")
# A probe cannot stop the checking process, its parent: the attempt ends the probe and is named,
# and check and info finish, whether the probe runs in namespaces of its own (auto, which leaves
# the notes empty) or under its system-call filter alone (seccomp, which the notes name); a sound
# plug-in passes both ways. The namespace way is skipped where the kernel refuses the namespaces
# (a container, say), as the notes then say.
if(NOT WIN32)
  set(isolation_note_auto "\"notes\": []")
  set(isolation_note_seccomp
    "the probes ran without namespaces of their own, as --isolation seccomp asks")
  foreach(isolation auto seccomp)
    tool_case(check_stops_checker_${isolation} STATUS 1
      ARGS check --json --isolation ${isolation} --plugin $<TARGET_FILE:faulty_stops_checker>
      STDOUT "{\"property\": \"load\", \"result\": \"fail\""
             "Init tried to signal a process outside its probe (kill)" "\"failed\": 1}"
             "${isolation_note_${isolation}}")
    tool_case(info_stops_checker_${isolation} STATUS 1
      ARGS info --isolation ${isolation} --plugin $<TARGET_FILE:faulty_stops_checker>
      STDERR "Init tried to signal a process outside its probe (kill)")
    tool_case(check_isolated_sound_fixture_${isolation} STATUS 0
      ARGS check --json --isolation ${isolation} --plugin $<TARGET_FILE:faulty_none>
      STDOUT "\"failed\": 0}" "${isolation_note_${isolation}}")
  endforeach()
  set_tests_properties(tool_check_stops_checker_auto tool_check_isolated_sound_fixture_auto
    PROPERTIES SKIP_REGULAR_EXPRESSION "the kernel refused a user and PID namespace")
endif()
# A probe's memory is bounded where the system enforces it: an Init that allocates until an
# allocation fails dies at the limit, and the probe says so, under the property that was running.
# Elsewhere (wine) the same Init would take the machine's memory. Under AddressSanitizer an
# allocation the limit refuses ends the process inside the sanitizer's own allocator, which
# cannot be told from any other exit there.
if(NOT WIN32 AND NOT TESSARYN_SANITIZE)
  tool_case(check_init_exhausts_memory STATUS 1 ARGS check --json
    --plugin $<TARGET_FILE:faulty_init_exhausts_memory>
    STDOUT "{\"property\": \"load\", \"result\": \"fail\""
           "the probe reached its memory limit of 1024 MiB: Init crashed: SIGSEGV" "\"failed\": 1}")
endif()
tool_case(check_bad_isolation STATUS 2 ARGS check --isolation none
  STDERR "--isolation: 'none' is not one of auto, seccomp")
# An entry point that throws while the plug-in is set up fails load.
tool_case(check_init_throws STATUS 1 ARGS check --json --plugin $<TARGET_FILE:fixture_init_throws>
  STDOUT "{\"property\": \"load\", \"result\": \"fail\"" "Init threw an exception"
         "\"failed\": 1}")
# What a plug-in prints fails nothing and goes to the notes; a call of 1.1 s is within the
# limit of 2 s per call, one of 3 s on 1,000,000 bars within that of 6 s.
tool_case(check_prints STATUS 0 ARGS check --json --plugin $<TARGET_FILE:faulty_prints>
  STDOUT "to standard output or error: Half(" "\"failed\": 0}")
tool_case(check_slow_call STATUS 0 ARGS check --json --plugin $<TARGET_FILE:faulty_slow_call>
  STDOUT "\"failed\": 0}")
# A plug-in whose every call takes 1.5 s, each within the limit of a call, ends at the check's
# time limit with status 1: the function checked before it in full, what was unfinished skipped
# as such (the probes the plug-in's own properties need apart), and a note saying so.
tool_case(check_time_limit STATUS 1
  ARGS check --json --time-limit 10 --plugin $<TARGET_FILE:faulty_slow_every_call>
  STDOUT "{\"property\": \"info-bounds\", \"result\": \"pass\"}"
         "{\"property\": \"host-state\", \"result\": \"skip\", \"detail\": \"not finished within the time limit of 10 s\"}"
         "\"name\": \"Scaled takes 1 array then 1 number\", \"properties\": [\n    {\"property\": \"returns\", \"result\": \"pass\"}"
         "{\"property\": \"site-copy\", \"result\": \"pass\"}]},\n  {\"name\": \"Half"
         "{\"property\": \"returns\", \"result\": \"skip\", \"detail\": \"not finished within the time limit of 10 s\"}"
         "the check stopped at its time limit" "\"passed\": 15, \"failed\": 0}")
# The guard leaves room for a loaded machine under wine; a check that kept calling would run for
# an hour and a half.
set_tests_properties(tool_check_time_limit PROPERTIES TIMEOUT 40)
# Whether a file is a plug-in is the loader's answer, as in run; what is no file is refused by
# its kind before the loader sees it (the FIFO and the device in PluginFiles.sh).
tool_case(check_partial STATUS 2 ARGS check --plugin $<TARGET_FILE:fixture_partial>
  STDERR "does not export SetSiteInterface")
tool_case(check_unloadable STATUS 2 ARGS check --plugin ${DATA}/bars.csv
  STDERR "cannot load plug-in ${DATA}/bars.csv")
tool_case(check_folder STATUS 2 ARGS check --plugin ${DATA}
  STDERR "plug-in ${DATA} is a folder, not a library file")
foreach(seed -1 18446744073709551616)
  tool_case(check_bad_seed_${seed} STATUS 2 ARGS check --seed ${seed}
    STDERR "--seed: must be a whole number from 0 to 18446744073709551615, not ${seed}")
endforeach()
tool_case(check_bad_threads STATUS 2 ARGS check --threads 0 STDERR "--threads")
# A level other than the default is named in the report; the quick level leaves out the probes of
# many calls and still finds a call's fault, the deepest passes a sound plug-in.
tool_case(check_level_1 STATUS 0 ARGS check --level 1 --plugin $<TARGET_FILE:faulty_none>
  STDOUT "(seed 1, 4 threads, level 1)" "  threads          skip\n                           not checked at level 1"
         "24 passed, 0 failed")
# The fixture's fixed scratch buffer fails only the long calls (the 4,097-element one already
# under AddressSanitizer, the 1,000,000-element one elsewhere), which level 1 makes too.
tool_case(check_level_1_fault STATUS 1 ARGS check --json --level 1
  --plugin $<TARGET_FILE:faulty_fixed_scratch>
  STDOUT "\"level\": 1," "{\"property\": \"returns\", \"result\": \"fail\", \"call\": \"Scaled(array["
         "\"failed\": 1}")
tool_case(check_level_3 STATUS 0 ARGS check --json --level 3 --plugin $<TARGET_FILE:faulty_none>
  STDOUT "\"level\": 3," "\"passed\": 30, \"failed\": 0}")
tool_case(check_bad_level STATUS 2 ARGS check --level 4 STDERR "--level: Value 4 not in range 1 to 3")
foreach(limit 0 -5 ten 1.5)
  tool_case(check_bad_time_limit_${limit} STATUS 2 ARGS check --time-limit ${limit}
    STDERR "--time-limit: Value ${limit} not in range 1 to 86400")
endforeach()

# Picking what runs. --list needs no plug-in and names every property with what holds.
tool_case(check_list STATUS 0 ARGS check --list
  STDOUT "The plug-in's own properties\n  property       what holds\n  load  "
         "\n  site-copy        calls still work once the host's services record, handed to SetSiteInterface, is gone")
tool_case(check_list_json STATUS 0 ARGS check --list --json
  STDOUT "{\"property\": \"threads\", \"of\": \"function\", \"description\": \"calls made at once on --threads threads")
tool_case(check_list_with_plugin STATUS 2 ARGS check --list --plugin $<TARGET_FILE:faulty_none>
  STDERR "--plugin excludes --list")
# --only runs the probes its properties need and skips the others as left out, whatever their
# probes found: the race fixture fails threads alone; asked for bounds, it passes.
tool_case(check_only_threads STATUS 1 ARGS check --json --only threads
  --plugin $<TARGET_FILE:faulty_races>
  STDOUT "{\"property\": \"threads\", \"result\": \"fail\""
         "{\"property\": \"bounds\", \"result\": \"skip\", \"detail\": \"left out: not one of the properties asked for\"}"
         "{\"property\": \"load\", \"result\": \"pass\"}" "\"failed\": 1}")
tool_case(check_only_bounds STATUS 0 ARGS check --only bounds,exceptions
  --plugin $<TARGET_FILE:faulty_races>
  STDOUT "Half takes 0 arrays then 1 number\n  property    result  first failing call\n  bounds      pass\n  exceptions  pass\n"
         "6 passed, 0 failed")
# No call is made for the plug-in's own properties: a plug-in whose every call takes 1.5 s
# passes info-bounds and site-bounds at once, far within a time limit its calls would reach.
tool_case(check_only_makes_no_calls STATUS 0
  ARGS check --time-limit 30 --only info-bounds,site-bounds --plugin $<TARGET_FILE:faulty_slow_every_call>
  STDOUT "Scaled takes 1 array then 1 number\n  left out: not one of the properties asked for"
         "4 passed, 0 failed")
tool_case(check_only_unknown STATUS 2 ARGS check --only bounds,bound
  STDERR "--only: 'bound' is not one of load, info-record, info-bounds, site-bounds, table, table-address, processes, host-state, returns, bounds, exceptions, time, memory, result, filled, repeatable, distinct-inputs, threads, site-copy")
# --function checks one function, named in any case; the others are left out whole.
tool_case(check_function STATUS 1 ARGS check --function hALF --plugin $<TARGET_FILE:faulty_throws>
  STDOUT "Scaled takes 1 array then 1 number\n  left out: not the function asked for\n"
         "Half takes 0 arrays then 1 number\n  property         result  first failing call\n  returns          pass"
         "\n  exceptions       FAIL    Half(nan)" "18 passed, 1 failed")
tool_case(check_function_other STATUS 0 ARGS check --function Scaled --plugin $<TARGET_FILE:faulty_throws>
  STDOUT "Half takes 0 arrays then 1 number\n  left out: not the function asked for\n"
         "19 passed, 0 failed")
tool_case(check_function_unknown STATUS 2 ARGS check --function Halve --plugin $<TARGET_FILE:faulty_none>
  STDERR "the plug-in has no function named Halve; its functions are Scaled, Half")

# --junit is an output file as run's are: refused before any probe when it is an input.
tool_case(check_junit_on_plugin STATUS 2
  ARGS check --junit $<TARGET_FILE:faulty_none> --plugin $<TARGET_FILE:faulty_none>
  STDERR "cannot write --junit $<TARGET_FILE:faulty_none>: it is the same file as the plug-in")
tool_case(check_junit STATUS 1 ARGS check --junit report.xml --plugin $<TARGET_FILE:faulty_throws>
  FILE report.xml
  FILE_TEXTS "<testsuite name=\"Half takes 0 arrays then 1 number\" tests=\"11\" failures=\"1\" errors=\"0\" skipped=\"0\""
             "<testcase classname=\"Half takes 0 arrays then 1 number\" name=\"exceptions\""
             "<failure message=\"Half(nan) with 0 bars, host memory ends at a guard page: an exception reached the host: Half of NaN\" type=\"exceptions\">")
# A real JUnit reader, Debian's junitparser, reads the file back with the text report's counts.
if(NOT CMAKE_CROSSCOMPILING)
  tessaryn_find_python_with(TESSARYN_JUNIT_PYTHON junitparser)
  if(NOT TESSARYN_JUNIT_PYTHON)
    tessaryn_missing("python3 with junitparser" python3-junitparser)
  endif()
  add_test(NAME tool_check_junit_read
    COMMAND ${TESSARYN_JUNIT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/junit_report_test.py
            $<TARGET_FILE:tessaryn-host> ${CMAKE_CURRENT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/work/check_junit_read)
endif()

# The minimal plug-in of examples/, built as its author builds it, on its own and for this
# build's platform (as a DLL with the same toolchain in the Windows build), passes every property.
set(minimal_plugin ${CMAKE_CURRENT_BINARY_DIR}/minimal-plugin)
# Its warnings are errors here.
set(minimal_plugin_options -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND minimal_plugin_options -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
add_test(NAME minimal_plugin_build
  COMMAND ${CMAKE_CTEST_COMMAND} --build-and-test ${PROJECT_SOURCE_DIR}/examples/minimal-plugin
          ${minimal_plugin} --build-generator ${CMAKE_GENERATOR}
          --build-options ${minimal_plugin_options})
set_tests_properties(minimal_plugin_build PROPERTIES FIXTURES_SETUP minimal_plugin)
if(WIN32)
  string(APPEND minimal_plugin /MinimalPlugin.dll)
else()
  string(APPEND minimal_plugin /libMinimalPlugin.so)
endif()
tool_case(check_minimal_plugin STATUS 0 ARGS check --plugin ${minimal_plugin}
  STDOUT "Twice takes 1 array then 0 numbers" "Half takes 0 arrays then 1 number"
         " passed, 0 failed")
set_tests_properties(tool_check_minimal_plugin PROPERTIES FIXTURES_REQUIRED minimal_plugin)

# Each failure's command makes it again: run through a shell as printed, for a call alone at either
# guard, for a call that fails among the threads probe's rounds, for a function's property and for
# one of the plug-in's; the first plug-in at a path with a space and a quote. And the call made in
# the checking process itself, whose verdict the notes call advisory.
if(NOT WIN32)
  find_program(TESSARYN_PYTHON python3)
  add_test(NAME tool_check_again
    COMMAND ${TESSARYN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/CheckAgain.py $<TARGET_FILE:tessaryn-host>
            ${CMAKE_CURRENT_BINARY_DIR}/work/check_again $<TARGET_FILE:faulty_reads_past>
            $<TARGET_FILE:faulty_reads_before_list> $<TARGET_FILE:faulty_reads_before_at_inf>
            $<TARGET_FILE:faulty_not_repeatable>
            $<TARGET_FILE:faulty_crashes_late> $<TARGET_FILE:faulty_races>
            $<TARGET_FILE:faulty_writes_past_info>)
endif()
tool_case(check_in_process STATUS 1
  ARGS check --plugin $<TARGET_FILE:faulty_not_repeatable> --function half --case 0 --guard before
       --in-process
  STDOUT "  repeatable  FAIL    Half(0) with 0 bars, host memory starts at a guard page"
         " --seed 1 --function Half --case 0 --guard before\n"
         "the call was made in this process (--in-process), outside the probe's sandbox: its verdict is advisory")
# The options of one call need what they narrow.
tool_case(check_case_needs_function STATUS 2 ARGS check --case 0 STDERR "--case requires --function")
tool_case(check_case_excludes_only STATUS 2 ARGS check --function Half --case 0 --only bounds
  STDERR "--only excludes --case")
tool_case(check_guard_needs_case STATUS 2 ARGS check --function Half --guard after
  STDERR "--guard requires --case")
tool_case(check_case_out_of_range STATUS 2
  ARGS check --plugin $<TARGET_FILE:faulty_none> --function Half --services null --case 163
  STDERR "--case 163 is no call of Half: its calls with null service slots at level 2 are numbered 0 to 162")

# The check's pieces that need no probe process, called directly.
tessaryn_add_unit_test(check_parts_test tessaryn_tool_check check_parts_test.cpp)
target_compile_definitions(check_parts_test PRIVATE
  TESSARYN_CHECK_PAGE="${PROJECT_SOURCE_DIR}/docs/check.md")
