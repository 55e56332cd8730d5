# Price files read by run: each layout, decimal mark, date form and choice for missing values.

tool_case(run_semicolons_quotes_decimal_commas STATUS 0
  ARGS run --data ${DATA}/bars_semicolon.csv "ExampleMA(close, 2)" STDOUT "${MA2}")

# One case per layout, each with the bars it must give.
# ExampleMA(X, 1) leaves the first bar empty and then repeats X, so the rows show each bar's
# label and, from the second bar on, its value.
set(SORTED "Date,\"ExampleMA(Close, 2)\",\"ExampleMA(Open, 1)\"\n2025-01-02,,\n2025-01-03,,2\n2025-01-06,2.5,3\n2025-01-07,3.5,4\n2025-01-08,4.75,5\n")
tool_case(csv_oldest_first STATUS 0
  ARGS run --data ${CSV}/oldest_first.csv "ExampleMA(Close, 2)" "ExampleMA(Open, 1)" STDOUT "${SORTED}")
# Turned round, a newest-first file gives the same rows as the sorted file, and says so.
tool_case(csv_newest_first STATUS 0
  ARGS run --data ${CSV}/newest_first.csv "ExampleMA(Close, 2)" "ExampleMA(Open, 1)" STDOUT "${SORTED}"
  STDERR "newest_first.csv runs newest first; its rows are turned round")
tool_case(csv_standard_input STATUS 0
  ARGS run --data - "ExampleMA(Close, 2)" "ExampleMA(Open, 1)" STDIN ${CSV}/newest_first.csv STDOUT "${SORTED}")
# Standard input and output carry bytes on every platform: a 0x1A byte (which ends text input
# on Windows) is data, and every line ends with LF alone.
tool_case(csv_standard_input_bytes STATUS 0
  ARGS run --data - "ExampleMA(Close, 1)" STDIN ${CSV}/control_z.csv
  STDOUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/work/csv_standard_input_bytes/out.csv
  FILE out.csv
  FILE_TEXTS "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n2025-01-06,3\n2025-01-07,4\n")
# csv_layout(file rows): ExampleMA(Close, 1) on csv/FILE.csv writes `rows`.
function(csv_layout file rows)
  tool_case(csv_${file} STATUS 0 ARGS run --data ${CSV}/${file}.csv "ExampleMA(Close, 1)" STDOUT "${rows}")
endfunction()
csv_layout(iso_datetime             "Date,\"ExampleMA(Close, 1)\"\n2025-01-02 09:30:00,\n2025-01-02 09:31:00,2\n")
csv_layout(date_and_time            "DateTime,\"ExampleMA(Close, 1)\"\n2025-01-02 09:30:00,\n2025-01-02 09:31:00,2\n")
csv_layout(unix_seconds             "Timestamp,\"ExampleMA(Close, 1)\"\n2025-01-02 09:30:00Z,\n2025-01-02 09:31:00Z,2\n")
csv_layout(yyyymmdd                 "\n2025-01-02,\n2025-01-03,2\n")
csv_layout(dd_mon_yy                "\n2025-01-02,\n2025-01-03,2\n")
csv_layout(mon_dd_yyyy              "\n2025-01-02,\n2025-01-03,2\n")
csv_layout(month_first              "\n2025-01-02,\n2025-01-13,2\n")
csv_layout(day_first_dots           "\n2025-01-02,\n2025-01-13,2\n")
csv_layout(tabs                     "\n2025-01-02,\n2025-01-03,2\n")
csv_layout(pipes                    "\n2025-01-02,\n2025-01-03,2\n")
csv_layout(comment_lines            "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n")
csv_layout(bom_crlf_no_last_newline "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n")
# Old line ends (CR alone) and a byte order mark added twice.
csv_layout(cr_line_ends             "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n")
csv_layout(doubled_bom              "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n")
# A data frame's index, written without a name: dates date the bars, and the output's label
# column is unnamed as the file's; whole numbers that number the rows are left out.
csv_layout(index_dates              ",\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n")
tool_case(csv_index_numbers STATUS 0
  ARGS run --data ${CSV}/index_numbers.csv "ExampleMA(Close, 1)"
  STDOUT "Date,\"ExampleMA(Close, 1)\"\n2025-01-02,\n2025-01-03,2\n"
  STDERR "index_numbers.csv: column 1 has no name and holds whole numbers, an index of the rows as df.to_csv() writes it; it is left out")
csv_layout(text_column_blank_rows   "\n2025-01-02,\n2025-01-03,2\n2025-01-06,3\n")
csv_layout(one_column               "Bar,\"ExampleMA(Close, 1)\"\n0,\n1,2\n2,3\n")
csv_layout(number_forms             "\n2025-01-02,1234.5\n2025-01-03,5\n")
csv_layout(grouped_decimal_comma    "\n2025-01-02,1469.25\n2025-01-03,2.5\n")
tool_case(csv_numeric_first_column STATUS 0
  ARGS run --data ${CSV}/numeric_first_column.csv "ExampleMA(Open, 1)" STDOUT "Bar,\"ExampleMA(Open, 1)\"\n0,\n1,20\n")
tool_case(csv_delimiter_given STATUS 0
  ARGS run --data ${CSV}/tabs.csv --delimiter tab "ExampleMA(Close, 1)" STDOUT "\n2025-01-03,2\n")
# The header holds more commas than pipes, so only the option reads it right.
tool_case(csv_delimiter_pipe STATUS 0
  ARGS run --data ${CSV}/pipes_commas_in_names.csv --delimiter | "ExampleMA([Close, last], 1)"
  STDOUT "Date,\"ExampleMA([Close, last], 1)\"\n2025-01-02,\n2025-01-03,2\n")
tool_case(csv_delimiter_semicolon STATUS 0
  ARGS run --data ${DATA}/bars_semicolon.csv --delimiter ";" "ExampleMA(close, 2)" STDOUT "${MA2}")
# Dotted dates with the year last are day first, with two digits of year or four; a name of the
# date in another language is a weak date name, taken only when its values are dates.
foreach(file dotted_short_year dotted_year_last)
  tool_case(csv_${file} STATUS 0 ARGS run --data ${CSV}/${file}.csv "ExampleMA(Schluss, 1)"
    STDOUT "Datum,\"ExampleMA(Schluss, 1)\"\n2019-02-08,\n2019-02-11,1.6\n2019-02-12,1.7\n")
endforeach()
tool_case(csv_data_numbers STATUS 0 ARGS run --data ${CSV}/data_numbers.csv "ExampleMA(Data, 1)"
  STDOUT "Bar,\"ExampleMA(Data, 1)\"\n0,\n1,2.5\n2,3.5\n")
tool_case(csv_date_format_given STATUS 0
  ARGS run --data ${CSV}/slash_ambiguous.csv --date-format %d/%m/%Y "ExampleMA(Close, 1)"
  STDOUT "\n2025-02-01,\n2025-03-02,2\n")
# Underflow reads as the nearest single; currency signs are dropped.
tool_case(csv_underflow_and_currency STATUS 0
  ARGS run --data ${CSV}/number_forms.csv "ExampleMA(Price, 1)" STDOUT "\n2025-01-02,1e-40\n2025-01-03,-2\n")
tool_case(csv_bracketed_close STATUS 0
  ARGS run --data ${CSV}/no_close.csv --close price "ExampleMA([Adj Close], 1)" "ExampleMACD()"
  STDOUT "Date,\"ExampleMA([Adj Close], 1)\",ExampleMACD()\n2025-01-02,,0\n2025-01-03,2,0.7977208\n")
# Each choice for missing values on one file with gaps; Volume, which nothing reads, never counts.
# csv_missing(choice rows note): --missing CHOICE on csv/gaps.csv writes `rows`, and `note` on
# standard error.
function(csv_missing choice rows note)
  tool_case(csv_missing_${choice} STATUS 0
    ARGS run --data ${CSV}/gaps.csv --missing ${choice} "ExampleMA(Close, 1)" STDOUT "${rows}" STDERR "${note}")
endfunction()
csv_missing(drop  "\n2025-01-03,\n2025-01-07,4\n2025-01-08,5\n" "2 rows of")
csv_missing(fill  "\n2025-01-02,\n2025-01-03,\n2025-01-06,2\n2025-01-07,4\n2025-01-08,5\n" "")
csv_missing(empty "\n2025-01-02,\n2025-01-03,\n2025-01-06,\n2025-01-07,4\n2025-01-08,5\n" "")

# Decimal marks, zones, date columns, rows of one symbol: read right or refused.
# "Close * 1" shows each bar's value as read.
tool_case(csv_decimal_comma STATUS 0
  ARGS run --data ${CSV}/decimal_comma.csv "Close * 1" "Volume * 1"
  STDOUT "Date,Close * 1,Volume * 1\n2025-01-02,1469.25,1000\n2025-01-03,1470,2500\n2025-01-06,1471.5,3000\n"
  STDERR "decimal_comma.csv writes decimal commas ('1.469,25' on line 2)" "--decimal . reads it")
tool_case(csv_decimal_either STATUS 0
  ARGS run --data ${CSV}/decimal_either.csv "Close * 1" STDOUT "\n2025-01-02,1.47\n2025-01-03,2.5\n"
  STDERR "numbers such as '1.470' (line 2) read with a decimal point" "give --decimal ,")
tool_case(csv_decimal_given STATUS 0
  ARGS run --data ${CSV}/decimal_either.csv --decimal , "Close * 1" STDOUT "\n2025-01-02,1470\n2025-01-03,2500\n")
tool_case(csv_excel_separator_line STATUS 0
  ARGS run --data ${CSV}/excel_sep.csv "Close * 1" STDOUT "\n2025-01-02,5792140000\n2025-01-03,1.5\n")
# Times with offsets keep their order by instant and are labelled in UTC with a Z.
tool_case(csv_offsets STATUS 0
  ARGS run --data ${CSV}/offsets.csv "Close * 1"
  STDOUT "Date,Close * 1\n2024-03-30 08:00:00Z,1\n2024-03-31 07:00:00Z,2\n2024-03-31 07:30:00Z,3\n")
# csv_reads(file rows): "Close * 1" on csv/FILE.csv writes `rows`.
function(csv_reads file rows)
  tool_case(csv_${file} STATUS 0 ARGS run --data ${CSV}/${file}.csv "Close * 1" STDOUT "${rows}")
endfunction()
csv_reads(year_month           "month,Close * 1\n1995-01,1\n1995-02,2\n")
csv_reads(year_quarter         "Period,Close * 1\n1974Q1,1\n1974Q2,2\n")
csv_reads(year_only            "YEAR,Close * 1\n1974,1\n1975,2\n")
csv_reads(epoch_milliseconds   "Timestamp,Close * 1\n2010-01-01 01:00:00Z,1\n2010-01-02 01:00:00Z,2\n")
csv_reads(two_digit_year_pivot "Date,Close * 1\n1968-12-30,1\n1968-12-31,2\n1969-01-02,3\n")
csv_reads(date_time_name       "Date Time,Close * 1\n2015-01-01 01:00:00,1\n2015-01-01 02:00:00,2\n")
# Fractions of a second are kept, to the digits the file writes (up to six; within a second the
# order holds); a time of day beside its day's column joins it; times alone are one day's; pandas'
# float years are years.
csv_reads(fractional_seconds   "Date,Close * 1\n2024-03-01 09:30:00.250,1.5\n2024-03-01 09:30:00.500,1.6\n")
csv_reads(microseconds         "Date,Close * 1\n2024-03-01 09:30:00.000250,1\n2024-03-01 09:30:00.000500,2\n")
csv_reads(day_then_time        "DateTime,Close * 1\n2024-01-02 15:59:59.500,1\n2024-01-03 09:30:00.000,2\n")
csv_reads(time_only            "Time,Close * 1\n09:30:00,1\n09:31:00,2\n")
csv_reads(float_years          "YEAR,Close * 1\n1700,5\n1701,11\n")
tool_case(csv_datum_zeit STATUS 0 ARGS run --data ${CSV}/datum_zeit.csv "Schluss * 1"
  STDOUT "DateTime,Schluss * 1\n2024-01-02 15:59:00,1\n2024-01-03 09:30:00,2\n")
tool_case(csv_fraction_format_given STATUS 0
  ARGS run --data ${CSV}/slash_ambiguous_fraction.csv --date-format "%d/%m/%Y %H:%M:%S" "Close * 1"
  STDOUT "Date,Close * 1\n2024-03-01 09:30:00.250,1\n2024-03-02 09:30:00.250,2\n")
# Spreadsheet serials, only when asked for: fractions of a day are its time, and the serials
# before the 29 February 1900 that spreadsheets count start a day later.
tool_case(csv_excel_serials STATUS 0
  ARGS run --data ${CSV}/excel_serials.csv --date-format excel "Close * 1"
  STDOUT "Date,Close * 1\n2024-02-29 09:30:00,1\n2024-03-01 00:00:00,2\n")
tool_case(csv_excel_leap_bug STATUS 0
  ARGS run --data ${CSV}/excel_leap_bug.csv --date-format excel "Close * 1"
  STDOUT "Date,Close * 1\n1900-02-28,1\n1900-03-01,2\n")
tool_case(bad_excel_serial_60 STATUS 2
  ARGS run --data ${CSV}/excel_serial_60.csv ${TRIPWIRE} --date-format excel "Close * 1"
  STDERR "excel_serial_60.csv:3: column 1 (Date): '60' is a date that does not exist (serial 60 is 29 February 1900")
# A weaker date name whose values repeat, or a column of dates without a date name: the bars are
# numbered, and a note says why.
tool_case(csv_year_repeats STATUS 0
  ARGS run --data ${CSV}/year_repeats.csv "Close * 1" STDOUT "Bar,Close * 1\n0,1\n1,2\n"
  STDERR "column 1 (year) does not date the bars: line 3 (1974) repeats the date of line 2 (1974)")
tool_case(csv_year_month_mixed STATUS 0
  ARGS run --data ${CSV}/year_month_mixed.csv "Close * 1" STDOUT "Bar,Close * 1\n0,1\n1,2\n"
  STDERR "column 1 (month) does not date the bars: line 3: '1995/02' does not read in the form of the earlier dates, %Y-%m")
tool_case(csv_unnamed_dates STATUS 0
  ARGS run --data ${CSV}/unnamed_dates.csv "Close * 1" STDOUT "Bar,Close * 1\n0,1\n1,2\n"
  STDERR "column 1 (When) holds dates, such as 'Jan 1 2000'" "give --date-column When")
tool_case(csv_date_column_given STATUS 0
  ARGS run --data ${CSV}/unnamed_dates.csv --date-column when "Close * 1"
  STDOUT "When,Close * 1\n2000-01-01,1\n2000-01-02,2\n")
# A file without a header line: its columns are named by place, the first line is a bar, and a
# first column of text dates the bars as a weakly named one does.
tool_case(csv_no_header STATUS 0
  ARGS run --data ${CSV}/no_header.csv --no-header "BarIndex * 1"
  STDOUT "Column1,BarIndex * 1\n2024-01-02,0\n2024-01-03,1\n2024-01-04,2\n")
tool_case(csv_no_header_close STATUS 0
  ARGS run --data ${CSV}/no_header.csv --no-header --close Column2 "ExampleMA(Column2, 1)" "ExampleMACD()"
  STDOUT "Column1,\"ExampleMA(Column2, 1)\",ExampleMACD()\n2024-01-02,,0\n2024-01-03,2.5,0.07977208\n2024-01-04,3.5,0.22113457\n")
tool_case(csv_no_header_numbers_first STATUS 0
  ARGS run --data ${CSV}/no_header_numbers.csv --no-header "Column1 * 1"
  STDOUT "Bar,Column1 * 1\n0,1.5\n1,2.5\n"
  STDERR "column 2 (Column2) holds dates, such as '2024-01-02'" "give --date-column Column2")
# Names that are numbers beside one that is not make a header.
tool_case(csv_year_names STATUS 0
  ARGS run --data ${CSV}/year_names.csv "[2020] * 1" STDOUT "Date,[2020] * 1\n2024-01-02,2\n2024-01-03,3\n")
# --date-column none: the bars are numbered, a Date column is data and an unnamed index is left
# out whatever it holds.
tool_case(csv_date_column_none STATUS 0
  ARGS run --data ${CSV}/oldest_first.csv --date-column none "BarIndex * 1" "Close * 1"
  STDOUT "Bar,BarIndex * 1,Close * 1\n0,0,1\n1,1,2\n2,2,3\n3,3,4\n4,4,5.5\n")
tool_case(csv_date_column_none_index STATUS 0
  ARGS run --data ${CSV}/index_dates.csv --date-column none "Close * 1"
  STDOUT "Bar,Close * 1\n0,1\n1,2\n"
  STDERR "index_dates.csv: column 1 has no name, and --date-column none reads no dates from it; it is left out")
tool_case(bad_date_column_none_read STATUS 2
  ARGS run --data ${CSV}/oldest_first.csv ${TRIPWIRE} --date-column none "Date * 1"
  STDERR "oldest_first.csv:2: column 1 (Date): '2025-01-02' is not a number")
tool_case(csv_where STATUS 0
  ARGS run --data ${CSV}/long_format.csv --where SYMBOL=MSFT "price * 1"
  STDOUT "date,price * 1\n2000-01-01,39.81\n2000-02-01,36.35\n")
tool_case(bad_where_column STATUS 2
  ARGS run --data ${CSV}/long_format.csv ${TRIPWIRE} --where ticker=MSFT "price * 1"
  STDERR "--where ticker=MSFT: ${CSV}/long_format.csv:1: the header has no column ticker")
tool_case(bad_where_value STATUS 2
  ARGS run --data ${CSV}/long_format.csv ${TRIPWIRE} --where symbol=IBM "price * 1"
  STDERR "--where symbol=IBM: no row of ${CSV}/long_format.csv has 'IBM' in column 1 (symbol)")
tool_case(bad_date_column STATUS 2
  ARGS run --data ${CSV}/long_format.csv ${TRIPWIRE} --date-column day "price * 1"
  STDERR "--date-column day: ${CSV}/long_format.csv:1: the header has no such column")

# The price-file reader's pieces, called directly.
tessaryn_add_unit_test(csv_reading_test tessaryn_tool_csv csv_reading_test.cpp)
# GCC sees the date library's parse, with which the test compares, leave a seconds field unset
# on a path where it then fails the stream and never reads the field; the warning points into
# the standard headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(csv_reading_test.cpp PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endif()
