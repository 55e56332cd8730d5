# Plug-ins that are malformed, throw, crash or end the process: each is reported, naming it.

# Malformed, missing or not a plug-in at all.
tool_case(info_malformed_record STATUS 2
  ARGS info --plugin $<TARGET_FILE:fixture_malformed_record>
  STDOUT "name     Fixture" "ExampleMA (null routine)" "(null name)"
  STDERR "information record length is 100, not 152" "entry 2 (ExampleMA) has a null routine"
         "entry 3 has a null name")
tool_case(info_malformed_count STATUS 2
  ARGS info --plugin $<TARGET_FILE:fixture_malformed_count>
  STDOUT "Function table: 0 entries, not readable" STDERR "count is 0, outside 1..1000")
# A function name that a formula cannot write, or that is not UTF-8, is malformed; info shows it
# escaped wherever it appears, as run's refusal does.
set(FORGED_NAME "Half\\x1b[31m\\x0d\\x0atessaryn-host: forged")
set(UNWRITABLE "has a name that a formula cannot write: a name is an ASCII letter or '_', then letters, digits and '_'")
tool_case(info_name_escapes STATUS 2 ARGS info --plugin $<TARGET_FILE:faulty_name_escapes>
  STDOUT "2  ${FORGED_NAME}  "
  STDERR "is malformed:\n  function table entry 2 (${FORGED_NAME}) ${UNWRITABLE}\n")
tool_case(info_name_not_utf8 STATUS 2 ARGS info --plugin $<TARGET_FILE:faulty_name_not_utf8>
  STDOUT "2  Half\\xff  " STDERR "function table entry 2 (Half\\xff) has a name that is not UTF-8")
tool_case(info_name_starts_with_digit STATUS 2
  ARGS info --plugin $<TARGET_FILE:faulty_name_starts_with_digit>
  STDERR "function table entry 2 (2Half) ${UNWRITABLE}")
tool_case(run_refuses_forged_name STATUS 2
  ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:faulty_name_escapes> "Scaled(Close, 2)"
  NO_STDOUT STDERR "is malformed\n  function table entry 2 (${FORGED_NAME}) ${UNWRITABLE}")
tool_case(run_refuses_malformed STATUS 2
  ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:fixture_malformed_record> "ExampleMACD()"
  STDERR "is malformed")

tool_case(bad_plugin_load STATUS 2
  ARGS info --plugin ${DATA}/bars.csv STDERR "cannot load plug-in ${DATA}/bars.csv")
tool_case(bad_plugin_export STATUS 2
  ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:fixture_partial> "ExampleMACD()"
  STDERR "does not export SetSiteInterface")

# A plug-in named without a folder is a file in the current folder (or beside the tool), not a
# library the system finds on its search path (libc.so.6 would be found there).
set(current_folder ./)
if(WIN32)
  set(current_folder .\\)
endif()
tool_case(bad_plugin_without_folder STATUS 2
  ARGS info --plugin libc.so.6 STDERR "cannot load plug-in ${current_folder}libc.so.6")

# A plug-in that throws: status 1 and a message, never a terminated host.
tool_case(plugin_throws_int STATUS 1
  ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:fixture_throws_int> "ExampleMA(Close, 2)"
  NO_STDOUT STDERR "fixture_throws_int" "ExampleMA threw something that is not a standard exception")
tool_case(plugin_init_throws STATUS 1
  ARGS info --plugin $<TARGET_FILE:fixture_init_throws>
  STDERR "fixture_init_throws" "Init threw an exception: fixture refuses to start")

# A plug-in that crashes: status 1 and a line naming it, never a death by signal.
# plugin_crash(name fixture message command args...): the command run on the fixture crashes in
# the plug-in; the message must name the plug-in, and no temporary output file stays behind.
function(plugin_crash name fixture message command)
  tool_case(plugin_crash_${name} STATUS 1
    ARGS ${command} --plugin $<TARGET_FILE:fixture_${fixture}> ${ARGN}
    STDERR "tessaryn-host: plug-in " "fixture_${fixture}" "${message}" ABSENT "*.tmp-*")
endfunction()
set(SEGV "SIGSEGV (segmentation fault)")
set(ILL "SIGILL (illegal instruction)")
if(WIN32)
  set(SEGV "access violation (exception 0xc0000005)")
  set(ILL "illegal instruction (exception 0xc000001d)")
  # Under wine a stack overflow leaves no room for any handler and ends the thread it struck:
  # the tool's watch of its crash handlers sees the calling thread gone.
  plugin_crash(stack routines_crash "ExampleMACD crashed: the thread that called it ended without a report"
               run --data ${DATA}/bars.csv "ExampleMACD()")
else()
  plugin_crash(stack routines_crash "ExampleMACD crashed: ${SEGV}" run --data ${DATA}/bars.csv "ExampleMACD()")
endif()
plugin_crash(illegal_instruction routines_crash "ExampleMA crashed: ${ILL}"
             run --data ${DATA}/bars.csv "ExampleMA(Close, 2)")
plugin_crash(abort routines_crash "ruxSpline crashed: SIGABRT (abort)"
             run --data ${DATA}/bars.csv "ruxSpline(BarIndex, Close, 3, 0)" --svg chart.svg)

# `info` loads the plug-in in a probe process, as `check` does: a crash there is reported.
tool_case(plugin_crash_init STATUS 1 ARGS info --plugin $<TARGET_FILE:fixture_init_crashes>
  STDERR "tessaryn-host: plug-in " "fixture_init_crashes" "Init crashed: ")
tool_case(info_load_exits STATUS 1 ARGS info --plugin $<TARGET_FILE:faulty_load_exits>
  STDERR "faulty_load_exits" "the probe process ended early")
tool_case(info_count_exceeds STATUS 2 ARGS info --plugin $<TARGET_FILE:faulty_count_exceeds>
  STDOUT "Function table: 3 entries" "1  Scaled"
  STDERR "is malformed" "function table entry 3 cannot be read: reading the table crashed")

# A plug-in that ends the process: status 1 and a line naming it.
if(NOT WIN32)
  tool_case(plugin_exits_in_load STATUS 1
    ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:ending_exits_in_load> "ExampleMA(Close, 2)"
    NO_STDOUT STDERR "tessaryn-host: plug-in $<TARGET_FILE:ending_exits_in_load>: loading called exit")
  tool_case(plugin_exits_in_call STATUS 1
    ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:ending_exits_in_call> "ExampleMA(Close, 2)"
         --svg chart.svg
    NO_STDOUT STDERR "tessaryn-host: plug-in $<TARGET_FILE:ending_exits_in_call>: ExampleMA called exit"
    ABSENT "*.tmp-*" "chart.svg")
  tool_case(plugin_thread_crashes_in_call STATUS 1
    ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:ending_thread_crashes_in_call> "ExampleMA(Close, 2)"
    NO_STDOUT STDERR "tessaryn-host: plug-in $<TARGET_FILE:ending_thread_crashes_in_call>: ExampleMA crashed: SIGSEGV (segmentation fault)")
  add_test(NAME tool_plugin_thread_crashes
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/PluginThreads.sh $<TARGET_FILE:tessaryn-host> ${DATA}/bars.csv
            $<TARGET_FILE:ending_thread_faults> $<TARGET_FILE:ending_thread_aborts>
            ${CMAKE_CURRENT_BINARY_DIR}/work/plugin_thread_crashes)
endif()

# A plug-in that changes what the host owns: its argument columns, its floating-point environment
# (at load, as fast-math start-up code does, or in a call), its limits. Status 1 naming the
# function, and no result computed from what it left; the sound fixture is the control.
tool_case(run_sound_beside_columns STATUS 0
  ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:faulty_none> "Close*1" "Scaled(Close, 1)"
       "Close*1" "Half(3)"
  STDOUT "2025-01-08,5.5,5.5,5.5\n" STDERR "Half(3) = 1.5")
function(plugin_tampers name fixture message)
  tool_case(run_${name} STATUS 1
    ARGS run --data ${DATA}/bars.csv --plugin $<TARGET_FILE:faulty_${fixture}> ${ARGN} --svg chart.svg
    NO_STDOUT STDERR "tessaryn-host: plug-in " "faulty_${fixture}" "${message}"
    ABSENT "*.tmp-*" "chart.svg")
endfunction()
plugin_tampers(writes_argument writes_argument "Scaled changed its argument 1, an array of the host's"
               "Close*1" "Scaled(Close, 1)" "Close*1")
plugin_tampers(flushes_denormals flushes_denormals
               ": loading changed the host's floating-point environment: flush-to-zero, denormals-are-zero"
               "Close/1000")
plugin_tampers(rounds_up rounds_up ": loading changed the host's floating-point environment: rounding"
               "Close/3")
plugin_tampers(rounds_up_in_call rounds_up_in_call
               ": Half changed the host's floating-point environment: rounding" "Close/3 + Half(5)")
# A plug-in that takes over the tool's crash handlers, here with one that returns from a null
# write it cannot mend, so that the write faults again for ever: the run ends within a second.
set(TAKEN_HANDLER "handler of SIGSEGV (segmentation fault)")
if(WIN32)
  set(TAKEN_HANDLER "unhandled-exception filter")
endif()
plugin_tampers(fault_loop loop ": Half replaced the tool's ${TAKEN_HANDLER}, which reports its crashes"
               "Close + Half(-1/0)")
set_tests_properties(tool_run_fault_loop PROPERTIES TIMEOUT 10)
plugin_tampers(exhausts_host exhausts_host
               ": Half: host limit reached: more than 1048576 result arrays in one call" "Half(1)")

# A plug-in that takes over the stop signals in a call: the tool's own handlers are put back
# after it, so a stop still gives 128 + the signal and leaves no temporary file.
if(NOT CMAKE_HOST_WIN32 AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME tool_plugin_takes_stop_signals
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/StopSignals.sh $<TARGET_FILE:tessaryn-host>
            $<TARGET_FILE:faulty_takes_signals> ${DATA}/bars.csv
            ${CMAKE_CURRENT_BINARY_DIR}/work/plugin_takes_stop_signals "Scaled(Close, 1)"
            "plug-in $<TARGET_FILE:faulty_takes_signals>: Scaled replaced the tool's handler of SIGINT; the tool's own is back")
endif()

if(NOT WIN32)
  # A FIFO, a device, a folder and a crafted export table given as the plug-in: each refused
  # within a second by check, info and run; a library without section headers is one.
  find_program(TESSARYN_PYTHON python3)
  if(NOT TESSARYN_PYTHON)
    tessaryn_missing(python3 python3)
  endif()
  add_test(NAME tool_plugin_files
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/PluginFiles.sh $<TARGET_FILE:tessaryn-host>
            $<TARGET_FILE:faulty_none> ${DATA}/bars.csv ${TESSARYN_PYTHON}
            ${CMAKE_CURRENT_BINARY_DIR}/work/plugin_files)

  # No check and no info of any faulty fixture leaves a process behind; a fixture added to
  # FaultyPlugin.cpp joins by its target's name.
  get_property(faulty_fixtures DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  list(FILTER faulty_fixtures INCLUDE REGEX "^faulty_")
  list(TRANSFORM faulty_fixtures REPLACE "^(.+)$" "$<TARGET_FILE:\\1>")
  add_test(NAME tool_no_process_left
    COMMAND ${TESSARYN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/LeftProcesses.py
            $<TARGET_FILE:tessaryn-host> ${CMAKE_CURRENT_BINARY_DIR}/work/no_process_left
            ${faulty_fixtures})
endif()
