# run's formulas: their forms, nesting, names and results, and the ones refused.

tool_case(run_array_result STATUS 0
  ARGS run --data ${DATA}/bars.csv "ExampleMA(close, 2)" STDOUT "${MA2}")
# A bracketed column name, and nan and inf as numbers rather than column names.
tool_case(run_expression_forms STATUS 0
  ARGS run --data ${DATA}/bars.csv "ExampleMA([ close ], 2)" "ExampleMA(close, nan)" "ExampleMA(Close, inf)"
  STDOUT "\"ExampleMA([ close ], 2)\",\"ExampleMA(close, nan)\",\"ExampleMA(Close, inf)\"\n2025-01-02,,")
tool_case(bad_bracket_name STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMA([Adj Close, 2)"
  STDERR "'[' opens a column name that no ']' closes")

# Shortest text that reads back as the same single; an empty field enters as the empty marker
# (the one-bar average of it is the marker again); a period of 0 gives NaN.
tool_case(run_number_forms STATUS 0
  ARGS run --data ${DATA}/bars.csv --missing empty "ExampleMA(Ratio, 1)" "ExampleMA(Volume, 1)" "ExampleMA(BarIndex, 0)"
  STDOUT "2025-01-03,0.1,100,nan\n2025-01-06,0.1,,nan\n2025-01-07,0.1,100,nan\n")
# The close column feeds the host's macd, which starts at 0 on the first close.
tool_case(run_macd_reads_close STATUS 0
  ARGS run --data ${DATA}/bars.csv "ExampleMACD()" STDOUT "Date,ExampleMACD()\n2025-01-02,0\n")
# Number results stay out of the CSV on standard output: on standard error, or in --numbers.
tool_case(run_number_result STATUS 0
  ARGS run --data ${DATA}/bars.csv "ruxSpline(BarIndex, Close, 3, 0)" "ExampleMA(Close, 2)"
  STDOUT "Date,\"ExampleMA(Close, 2)\"\n2025-01-02,\n" STDERR "ruxSpline(BarIndex, Close, 3, 0) = 1\n")

# Nesting, arithmetic, names and a call per bar (the spline through the first five closes at
# every bar), as columns and numbers; the per-bar results beside the others.
tool_case(run_expressions STATUS 0
  ARGS run --data ${DATA}/bars.csv --svg out.svg "m = ExampleMA(Close, 2)" "Close - m"
       "ruxSpline(BarIndex, Close, 5, BarIndex) * 1" "k = ruxSpline(BarIndex, Close, 3, 1.5)" "(-k)"
       "ExampleMA(ExampleMA(Close, 1), 1)"
  STDOUT "Date,m,Close - m,\"ruxSpline(BarIndex, Close, 5, BarIndex) * 1\",\"ExampleMA(ExampleMA(Close, 1), 1)\"\n"
         "2025-01-02,,,1,\n2025-01-03,,,2,\n2025-01-06,2.5,0.5,3,3\n2025-01-07,3.5,0.5,4,4\n2025-01-08,4.75,0.75,5.5,5.5\n"
  STDERR "k = 2.5\n(-k) = -2.5\n"
  SVG out.svg SVG_PATHS 5 SVG_TEXTS ">m<" ">Close - m<")

# Formulas refused before any call, each saying where and why.
tool_case(bad_unknown_function STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "Nope(Close)"
  STDERR "unknown function Nope" "functions: ExampleMACD, ExampleMA, ruxSpline")
tool_case(bad_unknown_column STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMA(Closing, 20)"
  STDERR "unknown column Closing")
tool_case(bad_argument_kinds STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMA(20, Close)"
  STDERR "\"ExampleMA(20, Close)\", character 11: ExampleMA takes 1 array then 1 number")
tool_case(bad_argument_count STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMACD(Close)"
  STDERR "ExampleMACD takes 0 arrays then 0 numbers")
tool_case(bad_syntax STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMA(Close, 20"
  STDERR "character 20: expected an operator, ',' or ')'")
tool_case(bad_later_expression_stops_all STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "ExampleMA(Close, 2)" "ExampleMA(Close, x2)"
  STDERR "unknown column x2")

# A result named as the label column would head two columns alike.
tool_case(bad_result_named_as_label STATUS 2
  ARGS run --data ${DATA}/bars.csv ${TRIPWIRE} "date = Close * 2"
  STDERR "date heads the label column of the output already")

tool_case(expression_in_brackets_alone STATUS 0
  ARGS run --data ${CSV}/no_close.csv "[Adj Close]"
  STDOUT "Date,[Adj Close]\n2025-01-02,1\n2025-01-03,2\n")

# The evaluator through the built plug-in's function table.
tessaryn_add_test(expression_test expression_test.cpp)
target_link_libraries(expression_test PRIVATE tessaryn_tool_formula tessaryn_tool_demo)
