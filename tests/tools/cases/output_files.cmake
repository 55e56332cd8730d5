# Output files: numbers, links, devices, clashes, full disks, and what a stop signal leaves.

tool_case(run_numbers_file STATUS 0
  ARGS run --data ${DATA}/bars.csv --numbers numbers.txt "ruxSpline(BarIndex, Close, 3, 0)"
  NO_STDOUT FILE numbers.txt FILE_TEXTS "ruxSpline(BarIndex, Close, 3, 0) = 1\n" ABSENT "*.tmp-*")

tool_case(bad_svg_folder STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} --svg nodir/out.svg "ExampleMA(Close, 2)"
  NO_STDOUT STDERR "cannot write nodir/out.svg: the folder nodir does not exist")
tool_case(bad_svg_over_input STATUS 2
  ARGS run --data ${CSV}/oldest_first.csv ${TRIPWIRE} --svg ${CSV}/oldest_first.csv "ExampleMA(Close, 2)"
  NO_STDOUT STDERR "cannot write --svg ${CSV}/oldest_first.csv: it is the same file as the data file ${CSV}/oldest_first.csv")

if(NOT WIN32)
  tool_case(bad_stdout_full STATUS 1
    ARGS run --data ${DATA}/bars.csv "ExampleMA(close, 2)" STDOUT_FILE /dev/full
    STDERR "cannot write standard output")
endif()

# Two names for one new file clash on every platform; on Windows names match without regard to
# case, and NUL is a device, written in place as often as asked.
set(SAME_FILE x.svg)
if(WIN32)
  set(SAME_FILE X.SVG)
  tool_case(run_outputs_to_nul STATUS 0
    ARGS run --data ${DATA}/bars.csv --svg NUL --numbers NUL "ExampleMA(Close, 2)" "ruxSpline(BarIndex, Close, 3, 0)"
    STDOUT "Date,\"ExampleMA(Close, 2)\"\n2025-01-02,\n")
endif()
tool_case(bad_outputs_same_file STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} --svg x.svg --numbers ./${SAME_FILE} "ExampleMA(Close, 2)"
  NO_STDOUT STDERR "cannot write --numbers ./${SAME_FILE}: it is the same file as --svg x.svg")
if(NOT CMAKE_HOST_WIN32 AND NOT CMAKE_CROSSCOMPILING)
  foreach(cases files devices)
    add_test(NAME tool_output_${cases}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/OutputTargets.sh ${cases} $<TARGET_FILE:tessaryn-host>
              $<TARGET_FILE:Tessaryn> ${DATA}/bars.csv ${CMAKE_CURRENT_BINARY_DIR}/work/output_${cases})
  endforeach()
  set_tests_properties(tool_output_devices PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
  add_test(NAME tool_stop_signals
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/StopSignals.sh $<TARGET_FILE:tessaryn-host>
            $<TARGET_FILE:Tessaryn> ${DATA}/bars.csv ${CMAKE_CURRENT_BINARY_DIR}/work/stop_signals)
endif()
