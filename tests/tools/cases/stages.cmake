# The tool's stages see only the stages below them.

# wrong_include(stage header): a source of that stage including that header must fail to build.
function(wrong_include stage header)
  string(MAKE_C_IDENTIFIER "${stage}_includes_${header}" name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/wrong_include/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE tessaryn_tool_${stage})
  add_test(NAME tool_stage_${name}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  string(REPLACE "." "\\." pattern "${header}")
  set_tests_properties(tool_stage_${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "fatal error: '?${pattern}'?:? ")
endfunction()
wrong_include(csv chart/SvgWriter.h)
wrong_include(csv commands/Commands.h)
wrong_include(chart csv/CsvReader.h)
wrong_include(formula output/OutputFile.h)
wrong_include(bars csv/CsvReader.h)
wrong_include(text bars/BarData.h)
wrong_include(check commands/CommandLine.h)

# An include that climbs out of its folder, or names none, is refused before a stage builds.
set(climbing ${CMAKE_CURRENT_BINARY_DIR}/wrong_include/Climbing.cpp)
file(WRITE ${climbing} "#include \"../chart/SvgWriter.h\"\n#include \"CsvReader.h\"\n")
add_test(NAME tool_stage_climbing_include
  COMMAND ${CMAKE_COMMAND} -DFILES=${climbing} -P ${PROJECT_SOURCE_DIR}/cmake/CheckStageIncludes.cmake)
set_tests_properties(tool_stage_climbing_include PROPERTIES
  PASS_REGULAR_EXPRESSION
  "Climbing.cpp:1: #include \"../chart/SvgWriter.h\" must name.*Climbing.cpp:2: #include \"CsvReader.h\"")

# CLI11 sits in the system's include folder, so only the check keeps it to the command line.
set(cli_include ${CMAKE_CURRENT_BINARY_DIR}/wrong_include/CliInclude.cpp)
file(WRITE ${cli_include} "#include <vector>\n#include <CLI/CLI.hpp>\n")
add_test(NAME tool_stage_cli11_include
  COMMAND ${CMAKE_COMMAND} -DFILES=${cli_include} -DREFUSED_LIBRARIES=CLI
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckStageIncludes.cmake)
set_tests_properties(tool_stage_cli11_include PROPERTIES
  PASS_REGULAR_EXPRESSION "CliInclude.cpp:2: #include <CLI/CLI.hpp> is refused"
  FAIL_REGULAR_EXPRESSION "CliInclude.cpp:1:")
