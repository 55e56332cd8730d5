# Price files refused: unreadable, malformed, too wide, with gaps or without the columns asked for.

# Each is status 2, a message that says which, and the plug-in never reached.
# The tripwire plug-in aborts in every routine, so reaching it fails the case.
tool_case(bad_unreadable_file STATUS 2
  ARGS run --data ${DATA}/missing.csv ${TRIPWIRE} "ExampleMACD()"
  STDERR "cannot read ${DATA}/missing.csv: No such file or directory")
tool_case(bad_data_folder STATUS 2
  ARGS run --data ${DATA} ${TRIPWIRE} "ExampleMACD()"
  STDERR "cannot read ${DATA}: it is a folder, not a file")
tool_case(bad_field_count STATUS 2
  ARGS run --data ${DATA}/bad_fields.csv ${TRIPWIRE} "ExampleMACD()"
  STDERR "bad_fields.csv:3: 4 fields, but the header has 3")
tool_case(bad_number STATUS 2
  ARGS run --data ${DATA}/bad_number.csv ${TRIPWIRE} "ExampleMACD()"
  STDERR "bad_number.csv:4: column 3 (Close): '12x' is not a number")

# bad_csv(file message): csv/FILE.csv is refused, with `message`, before any call.
function(bad_csv file message)
  tool_case(bad_csv_${file} STATUS 2
    ARGS run --data ${CSV}/${file}.csv ${TRIPWIRE} "ExampleMA(Close, 1)" STDERR "${message}")
endfunction()
bad_csv(bad_date                "bad_date.csv:2: column 1 (Date): '2025-13-45' is not a date in a known form")
bad_csv(unix_seconds_year_10000 "unix_seconds_year_10000.csv:2: column 1 (Timestamp): '253402300800' is not a date in a known form")
bad_csv(two_digit_year          "two_digit_year.csv:2: column 1 (Date): '01/02/25' is not a date in a known form; give its form with --date-format")
bad_csv(out_of_order            "line 4 (2025-01-03) is out of order after line 3 (2025-01-06)")
bad_csv(repeated_date           "line 4 (2025-01-03) repeats the date of line 3 (2025-01-03)")
bad_csv(slash_ambiguous         "'01/02/2025' read both day first and month first, and no day above 12 tells which; give --date-format %d/%m/%Y")
bad_csv(slash_ambiguous_time    "no day above 12 tells which; give --date-format %d/%m/%Y %H:%M or --date-format %m/%d/%Y %H:%M\n")
bad_csv(dash_ambiguous          "'01-02-2025' is not a date in a known form; give its form with --date-format, such as %m-%d-%Y or %d-%m-%Y, as no day above 12 tells which")
bad_csv(no_such_day             "no_such_day.csv:4: column 1 (Date): '2025-02-29' is a date that does not exist\n")
# %S reads the fraction of its second, so the forms offered name none.
bad_csv(slash_ambiguous_fraction "give --date-format %d/%m/%Y %H:%M:%S or --date-format %m/%d/%Y %H:%M:%S\n")
# Spreadsheet serials are offered for a date column of them, never taken unasked.
bad_csv(excel_serials           "excel_serials.csv:2: column 1 (Date): '45351.395833333336' is not a date in a known form; give its form with --date-format, such as excel\n")
bad_csv(time_only_days          "time_only_days.csv: column 1 (Time): line 4 (09:31) is out of order after line 3 (09:30): the rows run newest first until then; times without a date, such as '15:59', are read as the times of one day only when they run oldest first")
bad_csv(percent                 "percent.csv:2: column 2 (Close): '5%' is not a number")
bad_csv(out_of_range            "out_of_range.csv:2: column 2 (Close): '1e39' is out of the single range")
bad_csv(bad_grouping            "bad_grouping.csv:2: column 2 (Close): '1,23.4' is not a number")
bad_csv(bad_grouping_short      "bad_grouping_short.csv:2: column 2 (Close): '1,234,5,7' is not a number")
bad_csv(text_after_quote        "text_after_quote.csv:2: field 3 has text after its closing quote")
bad_csv(index_text              "index_text.csv:1: column 1 has no name, and its values are neither whole numbers (an index of the rows) nor dates (line 2: 'AAPL' is not a date")
bad_csv(index_fractions         "index_fractions.csv:1: column 1 has no name, and its values are neither whole numbers (an index of the rows) nor dates; give it a name")
# A first line of numbers and dates is a bar, never a header.
bad_csv(no_header               "no_header.csv:1: the first line holds no column names, only numbers and dates ('2024-01-02', '1.5'); give --no-header if the file has no header line")
bad_csv(no_header_numbers       "no_header_numbers.csv:1: the first line holds no column names, only numbers and dates ('1.5', '2024-01-02')")
bad_csv(duplicate_names         "duplicate_names.csv:1: column 2 (Close) and column 3 (close) have the same name")
bad_csv(long_field              "long_field.csv:2: column 2 (Close): 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (100000 characters) is not a number")
# Price files refused with what to do: a cell that misfits the file's mark, offsets given by
# some times only, a time past 9999 in UTC, a long-format file, a date no form reads.
bad_csv(decimal_misfit   "decimal_misfit.csv:3: column 2 (Close): '1.5' is not a number with the decimal comma that the file writes ('1.469,25' on line 2)")
bad_csv(offsets_mixed    "line 3 (2025-01-01T11:00:00Z) gives its offset from UTC, but line 2 (2025-01-01T10:00:00) gives none")
bad_csv(offset_past_9999 "offset_past_9999.csv:2: column 1 (Date): '9999-12-31T23:59:58-14:00' lies outside the years 1000 to 9999")
bad_csv(long_format      "line 3 (Jan 1 2000) repeats the date of line 2 (Jan 1 2000); a file of several series keeps one with --where COLUMN=VALUE")
bad_csv(stacked_series   "stacked_series.csv: column 2 (date): line 4 (2000-01-03) is out of order after line 3 (2000-01-04): the rows run oldest first until then; the column symbol changes there from 'MSFT', as in a file of several series stacked: keep one with --where symbol=MSFT\n")
bad_csv(date_hint        "'Jan 1 2000 x' is not a date in a known form; give its form with --date-format, such as %b %d %Y x")
# Input reaches messages with its control bytes and malformed UTF-8 escaped, a NUL included.
string(ASCII 27 ESC)
tool_case(bad_csv_control_bytes STATUS 2
  ARGS run --data ${CSV}/control_bytes.csv ${TRIPWIRE} "ExampleMA([Cl${ESC}7ose], 1)"
  STDERR "control_bytes.csv:2: column 2 (Cl\\x1b7ose): '1\\x1b8\\xff' is not a number")
tool_case(bad_column_control_bytes STATUS 2
  ARGS run --data ${CSV}/control_bytes.csv ${TRIPWIRE} "ExampleMA(Nope, 1)"
  STDERR "(columns: Cl\\x1b7ose, A\\x00B, BarIndex)")

# How messages show input and write counts, called directly.
tessaryn_add_unit_test(message_text_test tessaryn_tool_text message_text_test.cpp)

# A million columns: names checked in one pass, messages listing the first few.
if(NOT CMAKE_CROSSCOMPILING)
  set(WIDE ${CMAKE_CURRENT_BINARY_DIR}/wide-header.csv)
  set(WIDE_TWICE ${CMAKE_CURRENT_BINARY_DIR}/wide-header-twice.csv)
  add_test(NAME tool_wide_header_data
    COMMAND sh -c "awk 'BEGIN { for (i = 1; i <= 1000000; ++i) printf \"c%d,\", i; print \"Close\"; for (i = 1; i <= 1000000; ++i) printf \"%d,\", i; print 0 }' > ${WIDE} && sed 's/Close$/C1/' ${WIDE} > ${WIDE_TWICE}")
  set_tests_properties(tool_wide_header_data PROPERTIES FIXTURES_SETUP wide_header)
  tool_case(run_wide_header STATUS 0
    ARGS run --data ${WIDE} "ExampleMA(c999999, 1)" STDOUT "Bar,\"ExampleMA(c999999, 1)\"\n0,\n")
  tool_case(bad_wide_header_unknown_column STATUS 2
    ARGS run --data ${WIDE} ${TRIPWIRE} "ExampleMA(nope, 1)"
    STDERR "(columns: c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 and 999992 more)")
  tool_case(bad_wide_header_twice STATUS 2
    ARGS run --data ${WIDE_TWICE} ${TRIPWIRE} "ExampleMA(c1, 1)"
    STDERR "wide-header-twice.csv:1: column 1 (c1) and column 1000001 (C1) have the same name")
  # A quadratic check of the names would take most of an hour here.
  set_tests_properties(tool_run_wide_header tool_bad_wide_header_unknown_column
                       tool_bad_wide_header_twice PROPERTIES FIXTURES_REQUIRED wide_header TIMEOUT 60)
endif()

# A text column stops the run only when a formula reads it.
tool_case(bad_used_text_column STATUS 2
  ARGS run --data ${CSV}/text_column_blank_rows.csv ${TRIPWIRE} "ExampleMA(Symbol, 1)"
  STDERR "text_column_blank_rows.csv:2: column 2 (Symbol): 'XYZ' is not a number")
tool_case(bad_missing_values STATUS 2
  ARGS run --data ${CSV}/gaps.csv ${TRIPWIRE} "ExampleMA(Close, 1)"
  STDERR "gaps.csv: 2 missing values" "gaps.csv:2: column 2 (Close)" "gaps.csv:4: column 2 (Close)"
         "--missing drop" "--missing fill" "--missing empty")
# The first missing cells are listed by line, whatever their column.
tool_case(bad_missing_values_by_line STATUS 2
  ARGS run --data ${CSV}/gaps.csv ${TRIPWIRE} "ExampleMA(Close, 1)" "ExampleMA(Volume, 1)"
  STDERR "gaps.csv: 4 missing values"
         "gaps.csv:2: column 2 (Close)\n  ${CSV}/gaps.csv:3: column 3 (Volume)\n  ${CSV}/gaps.csv:4: column 2 (Close)\n")
tool_case(bad_no_close_column STATUS 2
  ARGS run --data ${CSV}/no_close.csv ${TRIPWIRE} "ExampleMACD()"
  STDERR "\"ExampleMACD()\" reads the host's close prices" "has no column named Close" "--close NAME")
tool_case(bad_close_option STATUS 2
  ARGS run --data ${CSV}/no_close.csv ${TRIPWIRE} --close Last "ExampleMACD()"
  STDERR "--close Last: ${CSV}/no_close.csv has no such column")

# Every --date-format a message offers, on every file of the tests, is followed and must read the
# file: no hint that fails on the dates it came from.
if(NOT CMAKE_HOST_WIN32 AND NOT CMAKE_CROSSCOMPILING)
  file(GLOB hint_files ${CSV}/*.csv ${DATA}/*.csv)
  add_test(NAME tool_date_hints_followed
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/DateHints.sh $<TARGET_FILE:tessaryn-host>
            ${CMAKE_CURRENT_BINARY_DIR}/work/date_hints ${hint_files})
endif()
