/*
 * Loads a whole CSV file into memory and turns it into bars. The header comes first: it settles
 * the separator, the number of fields and, for each field, whether it goes to a label or a numeric
 * column. Each later line is then split and its fields are sent to those destinations, so all
 * columns grow in step with the bar count. Errors in the text carry the path, and those tied to a
 * line carry its number too.
 */
#include "CsvReader.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "InputError.h"
#include "NumberText.h"
#include "host/FormulaValue.h"
#include "standin/Names.h"

namespace tool {

namespace {

// Where in the file a message points.
struct Place {
    // Held by reference, so the path must outlive the Place.
    const std::string& path;
    size_t line;

    // Gives messages such as bars.csv:7: 3 fields, but the header has 6.
    std::string operator()(const std::string& what) const {
        return path + ":" + std::to_string(line) + ": " + what;
    }
};

// Text of blanks alone gives an empty view, which the callers use as their test for a blank line,
// name or number.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

char SeparatorOf(std::string_view header) {
    size_t commas = 0;
    size_t semicolons = 0;
    bool quoted = false;
    for (char c : header) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            commas += c == ',';
            semicolons += c == ';';
        }
    }
    // A tie goes to the comma: a header with one of each is read as comma-separated.
    return semicolons > commas ? ';' : ',';
}

std::vector<std::string> SplitFields(std::string_view line, char separator, const Place& place) {
    // Starts with one field and adds one per separator, so a separator at the end of the line
    // leaves an empty last field and the count still matches the header.
    std::vector<std::string> fields(1);
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == separator) {
            fields.emplace_back();
        } else if (c == '"' && Trim(fields.back()).empty()) {
            // A quoted field: separators inside are text and "" is one quote.
            fields.back().clear();
            // Ends at a quote that no second quote follows: "a ""b"", c" is read as the single
            // field a "b", c.
            while (true) {
                if (i == line.size()) {
                    throw InputError(place("field " + std::to_string(fields.size()) +
                                           " opens a quote that the line does not close"));
                }
                const char q = line[i++];
                if (q != '"') {
                    fields.back() += q;
                } else if (i < line.size() && line[i] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool IsLabelName(std::string_view name) {
    for (const char* label : {"date", "time", "datetime", "timestamp"}) {
        if (standin::SameNameIgnoringCase(name, label)) {
            return true;
        }
    }
    return false;
}

// Blank text becomes the empty marker rather than an error, so a gap in the data keeps its bar.
float ParseNumericField(std::string_view field, char separator) {
    const std::string_view text = Trim(field);
    if (text.empty()) {
        return EMPTY_VALUE;
    }
    // A comma can be a decimal mark only where it does not separate fields, and only when no point
    // is present. With semicolons, 12,5 is tried as 12.5, while 1,234.5 goes to ParseFloat as it
    // stands.
    if (separator == ';' && text.find(',') != std::string_view::npos &&
        text.find('.') == std::string_view::npos) {
        std::string decimal(text);
        decimal[decimal.find(',')] = '.';
        if (const std::optional<float> value = ParseFloat(decimal)) {
            return *value;
        }
    }
    if (const std::optional<float> value = ParseFloat(text)) {
        return *value;
    }
    throw InputError("'" + std::string(field) + "' is not a number");
}

std::vector<std::string> ReadLines(const std::string& path) {
    // Binary mode passes line endings through unchanged on every platform; the carriage return of
    // a CRLF pair is dropped below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw InputError("cannot read " + path);
    }
    // Inserting nothing fails: an empty file, or a path that names no regular file.
    std::ostringstream content;
    if (!(content << file.rdbuf()) || file.bad()) {
        throw InputError("cannot read " + path + ": it is empty or not a file");
    }
    std::vector<std::string> lines;
    std::istringstream stream(content.str());
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    // Drops the UTF-8 byte order mark, which would otherwise become part of the first column's
    // name and keep a leading Date from being recognized as a label.
    if (!lines.empty() && lines.front().compare(0, 3, "\xEF\xBB\xBF") == 0) {
        lines.front().erase(0, 3);
    }
    return lines;
}

}  // namespace

BarData ReadCsv(const std::string& path) {
    const std::vector<std::string> lines = ReadLines(path);
    size_t next = 0;
    while (next < lines.size() && Trim(lines[next]).empty()) {
        ++next;
    }
    if (next == lines.size()) {
        throw InputError(path + ": no header row");
    }
    // Lines count from 1 in messages. Blank lines stay in the list, so next + 1 is the true line
    // number in the file.
    const Place headerPlace{path, next + 1};
    const char separator = SeparatorOf(lines[next]);
    const std::vector<std::string> header = SplitFields(lines[next++], separator, headerPlace);

    BarData bars;
    bars.source = path;
    // Where each field of a row goes: true for a label column, with its index in that kind.
    std::vector<std::pair<bool, size_t>> destinations;
    for (size_t k = 0; k < header.size(); ++k) {
        const std::string name(Trim(header[k]));
        if (name.empty()) {
            throw InputError(headerPlace("column " + std::to_string(k + 1) + " has no name"));
        }
        if (IsLabelName(name)) {
            destinations.emplace_back(true, bars.labels.size());
            bars.labels.push_back({name, {}});
        } else {
            destinations.emplace_back(false, bars.columns.size());
            bars.columns.push_back({name, {}});
        }
    }
    // With no label among the names, the first column becomes the label and the numeric indices
    // move down by one. For Day, Open, Close the numeric indices 0, 1, 2 turn into label 0, then
    // numeric 0 and 1. The front column exists, because a header has at least one field and
    // unnamed ones were refused above.
    if (bars.labels.empty()) {
        bars.labels.push_back({bars.columns.front().name, {}});
        bars.columns.erase(bars.columns.begin());
        destinations.front() = {true, 0};
        for (size_t k = 1; k < destinations.size(); ++k) {
            --destinations[k].second;
        }
    }

    for (; next < lines.size(); ++next) {
        if (Trim(lines[next]).empty()) {
            continue;
        }
        const Place place{path, next + 1};
        const std::vector<std::string> fields = SplitFields(lines[next], separator, place);
        // Equal counts keep destinations[k] in range below and give every column exactly one value
        // per bar.
        if (fields.size() != header.size()) {
            throw InputError(place(std::to_string(fields.size()) + " fields, but the header has " +
                                   std::to_string(header.size())));
        }
        if (bars.barCount == std::numeric_limits<int32_t>::max()) {
            throw InputError(place("more bars than a host array can hold"));
        }
        for (size_t k = 0; k < fields.size(); ++k) {
            const auto [isLabel, index] = destinations[k];
            if (isLabel) {
                bars.labels[index].values.emplace_back(Trim(fields[k]));
                continue;
            }
            // ParseNumericField knows only the text, so its error is caught here and thrown again
            // with the file, line and column.
            try {
                bars.columns[index].values.push_back(ParseNumericField(fields[k], separator));
            } catch (const InputError& error) {
                throw InputError(place("column " + std::to_string(k + 1) + " (" +
                                       bars.columns[index].name + "): " + error.what()));
            }
        }
        ++bars.barCount;
    }
    return bars;
}

}  // namespace tool
