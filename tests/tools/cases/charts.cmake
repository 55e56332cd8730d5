# Charts: the SVG and the page run writes, their pieces, real renderers and a million bars.

tool_case(run_svg STATUS 0
  ARGS run --data ${DATA}/bars.csv --svg out.svg "ExampleMA(Close, 2)" "ExampleMACD()"
  SVG out.svg SVG_PATHS 3
  SVG_TEXTS ">Close<" "bars.csv: 2025-01-02 to 2025-01-08, 5 bars" ">Jan 3<" ">Jan 8<")

# Labels and names reach the SVG and the page as valid text: a control character and a byte
# that is not UTF-8 become U+FFFD, markup characters are escaped. The page carries the charting
# library in the tool itself, so the Windows tool writes it too, with nothing installed.
tool_case(run_odd_text STATUS 0
  ARGS run --data ${DATA}/odd_text.csv --svg out.svg --html out.html "Other + 1"
  SVG out.svg SVG_TEXTS ">Odd � � &lt;&amp;&gt; &quot;name&quot;<"
  HTML out.html HTML_TEXTS "Odd � � &lt;&amp;&gt; \"name\"")
tool_case(run_html STATUS 0
  ARGS run --data ${DATA}/bars.csv --html out.html "m = ExampleMA(Close, 2)" "ExampleMACD()"
       "ruxSpline(BarIndex, Close, 5, BarIndex)"
  HTML out.html
  HTML_TEXTS "dygraph-axis-label-x\">Jan 3<" "<span>Close</span>" "<span>m</span>"
             "<span>ExampleMACD()</span>" "<span>ruxSpline(BarIndex, Close, 5, BarIndex)</span>")
# --panel places a result, named or not, by its name, its text or its number.
tool_case(run_panel STATUS 0
  ARGS run --data ${DATA}/bars.csv --svg out.svg --panel 2=price --panel "Close - m=new"
       "m = ExampleMA(Close, 2)" "ExampleMACD()" "Close - m"
  SVG out.svg SVG_PATHS 4 SVG_TEXTS "clip-path=\"url(#panel1)\"")
tool_case(run_panel_unknown STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} --svg out.svg --panel rsi=new "m = ExampleMA(Close, 2)"
  NO_STDOUT STDERR "--panel rsi=new: no result is named or numbered \"rsi\"")
tool_case(run_panel_no_chart STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} --panel 1=new "m = ExampleMA(Close, 2)"
  NO_STDOUT STDERR "--panel 1=new: places a result on a chart, but none is drawn; give --svg FILE or --html FILE to draw one")

add_executable(write_demo_bars write_demo_bars.cpp)
target_link_libraries(write_demo_bars PRIVATE tessaryn_tool_output tessaryn_tool_demo)

# The chart writers' pieces, called directly.
tessaryn_add_unit_test(chart_parts_test tessaryn_tool_chart chart_parts_test.cpp)
tessaryn_add_unit_test(chart_panels_test tessaryn_tool_chart chart_panels_test.cpp)

# Charts in real renderers and at scale run natively: a million bars would take long under an
# emulator.
if(NOT CMAKE_CROSSCOMPILING)
  # The charts in real renderers: the SVG's panels and ticks, the page in headless Chromium.
  find_program(TESSARYN_PYTHON python3)
  if(NOT TESSARYN_PYTHON)
    tessaryn_missing(python3 python3)
  endif()
  add_test(NAME tool_chart_render
    COMMAND ${TESSARYN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/chart_render_test.py
            $<TARGET_FILE:tessaryn-host> ${CMAKE_CURRENT_BINARY_DIR}/chart-render ${CHROMIUM})
  # A million bars: the SVG stays under 1 MB and renders; the columns go to a file.
  set(MILLION ${CMAKE_CURRENT_BINARY_DIR}/million-bars.csv)
  add_test(NAME tool_million_bars_data COMMAND write_demo_bars 1000000 ${MILLION})
  set_tests_properties(tool_million_bars_data PROPERTIES FIXTURES_SETUP million_bars)
  tool_case(run_million_bars STATUS 0
    ARGS run --data ${MILLION} --svg out.svg "ExampleMA(Close, 50)" "ExampleMACD()"
         "ruxSpline(BarIndex, Close, 20, BarIndex)"
    STDOUT_FILE out.csv
    SVG out.svg SVG_PATHS 4 SVG_MAX_BYTES 1000000 SVG_TEXTS "1000000 bars")
  set_tests_properties(tool_run_million_bars PROPERTIES FIXTURES_REQUIRED million_bars)
endif()
