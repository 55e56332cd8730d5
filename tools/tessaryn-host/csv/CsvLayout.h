// What the reader keeps while it reads a file: where each field of a row goes and what each
// column has read so far; the header's reading fills it (CsvHeader.cpp), the rows' add to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/BarTimes.h"
#include "csv/CellNumber.h"
#include "csv/CsvReader.h"
#include "csv/FileBars.h"

namespace tessaryn::tool::reading {

inline std::string ColumnText(size_t index, const std::string& name) {
    return "column " + std::to_string(index + 1) + " (" + name + ")";
}

inline std::string Place(const std::string& source, size_t line) {
    return source + ":" + std::to_string(line) + ": ";
}

// A column that may date the bars: its fields (one, or Date then Time) and the dates read.
struct DateColumn {
    std::vector<size_t> fields;
    std::string name;
    // Found by a weaker name (or by its values alone): it dates the bars only if its values
    // read as dates in order; until then it is also a numeric column.
    bool weak = false;
    std::unique_ptr<BarTimes> times;
    // Why a weak column does not date the bars; empty while it may.
    SettingText fault;
};

// A filter of the rows to keep, resolved to its field.
struct Filter {
    size_t field;
    RowFilter given;
    size_t matches = 0;
};

// The first cell of a column that a reading refuses.
struct Unreadable {
    size_t line = 0;
    std::string text;
    CellNumber::Kind kind = CellNumber::Kind::NotANumber;
};

// A numeric column while the file is read: its values (a NaN stands for a cell without a value,
// until the file ends) under the decimal point and, while the file's mark is undecided, under
// the decimal comma.
struct ColumnRead {
    size_t field = 0;
    bool wanted = false;
    std::vector<float> commaValues;
    Unreadable point;
    Unreadable comma;
};

// Where each field of a row goes.
struct Layout {
    size_t fieldCount = 0;
    // The date column; or the weakly named ones, any of which may turn out to date the bars.
    std::vector<DateColumn> dates;
    std::vector<Filter> filters;
    // For each field, its numeric column, or none for a strong date field.
    std::vector<std::optional<size_t>> columnOf;
    // The first column has no name, as a data frame's index written with the data: it dates
    // the bars if its values are dates, and is left out if they number the rows.
    bool unnamedIndex = false;
    // The header's file and line, for messages about it.
    std::string headerPlace;
};

// The header's names, date columns and filters, and a column to read for each numeric field.
Layout ReadHeader(const std::vector<std::string_view>& header, const CsvSource& source,
                  FileBars& read, std::vector<ColumnRead>& columns, const std::string& place);

// The name in lower case without blanks, '_', '-' and '.', as the weaker date names compare.
std::string PlainName(std::string_view name);

}  // namespace tessaryn::tool::reading
