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
else()
  # Under wine a stack overflow leaves no room for any handler: wine ends the process itself.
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
