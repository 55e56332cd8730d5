# demo and info on the plug-in beside the tool, and the command line itself.

tool_case(demo STATUS 0 ARGS demo
  STDOUT "name     Tessaryn" "vendor   Quendrix" "148: 152, 1, 10000, 0, 0, 371000"
         "1  ExampleMACD       0        0" "  ruxSpline         2        2"
         "300 synthetic daily bars" "ExampleMA(Close, 20): 280 of 300 bars with a value"
         "The last 10 bars:" "Wrote demo.svg" "Wrote demo-bars.csv"
  SVG demo.svg
  SVG_TEXTS ">Close<" ">ExampleMA(Close, 20)<" ">ExampleMACD()<" ">spline knots<")

tool_case(info STATUS 0 ARGS info
  STDOUT "name     Tessaryn" "1  ExampleMACD       0        0"
         "3  ExampleEMA        1        1" "The records are well formed.")

# Installed and moved, the tool still finds its plug-in.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME tool_install_moved
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/work/install_moved
            -P ${CMAKE_CURRENT_SOURCE_DIR}/InstallMoved.cmake)
endif()

# The command line: help, version, `--`, and commands given wrong.
tool_case(help_run STATUS 0 ARGS run --help
  STDOUT "--missing" "--date-format" "CSV rules:" "ExampleMA takes 1 array then 1 number"
  "Empty cells and null, NaN, N/A, NA, -, #N/A are missing values.")
tool_case(help_info STATUS 0 ARGS info --help STDOUT "--plugin")
tool_case(version STATUS 0 ARGS --version STDOUT "tessaryn-host ${PROJECT_VERSION}" "integer at offset 148: 371000")
tool_case(double_dash STATUS 0
  ARGS run --data=${DATA}/bars.csv -- "ExampleMA(close, 2)" STDOUT "${MA2}")

tool_case(bad_command STATUS 2 ARGS frobnicate
  STDERR "unknown command 'frobnicate'; the commands are demo, info, run, check" "--help")
tool_case(bad_missing_data STATUS 2 ARGS run "ExampleMACD()" STDERR "run needs --data: the CSV file")

# Refusals of the command line, each saying what to do.
tool_case(bad_option_twice STATUS 2
  ARGS run --data ${DATA}/bars.csv --svg a.svg --svg b.svg "ExampleMA(Close, 2)"
  NO_STDOUT STDERR "run: --svg is given twice; give it once")
tool_case(bad_flag_twice STATUS 2
  ARGS check --json --json NO_STDOUT STDERR "check: --json is given twice; give it once")
tool_case(bad_missing_choice STATUS 2
  ARGS run --data ${DATA}/bars.csv --missing skip "ExampleMA(Close, 2)"
  STDERR "--missing: 'skip' is not one of error, drop, fill, empty")
tool_case(bad_missing_number STATUS 2
  ARGS run --data ${DATA}/bars.csv --missing 1 "ExampleMA(Close, 2)"
  STDERR "--missing: '1' is not one of error, drop, fill, empty")
tool_case(bad_delimiter_choice STATUS 2
  ARGS run --data ${DATA}/bars.csv --delimiter x "ExampleMA(Close, 2)"
  STDERR "--delimiter: 'x' is not one of , ; tab |")
tool_case(bad_where_form STATUS 2
  ARGS run --data ${DATA}/bars.csv --where symbol "ExampleMA(Close, 2)"
  STDERR "--where: 'symbol' is not COLUMN=VALUE, such as symbol=MSFT")
tool_case(bad_expression_taken_for_option STATUS 2
  ARGS run --data ${DATA}/bars.csv "-close"
  STDERR "run: -close is no option of run; an expression that starts with '-' is taken for one: write it in parentheses, \"(-close)\", or after --")
tool_case(bad_unknown_option STATUS 2
  ARGS info --bogus STDERR "info: --bogus is no option of info; info --help lists them")
tool_case(bad_no_expression STATUS 2
  ARGS run --data ${DATA}/bars.csv STDERR "run needs an EXPR argument: an expression")
