/*
 * Finds the delimiter of a header line and cuts a line into fields, in both cases taking
 * delimiters inside double quotes as text. The cutting moves one index along the line: each turn
 * reads one field and leaves the index on the delimiter after it or at the end of the line.
 */
#include "CsvFields.h"

#include "InputError.h"

namespace tool {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

char DetectDelimiter(std::string_view header) {
    constexpr char kCandidates[] = {',', ';', '\t', '|'};
    size_t counts[sizeof kCandidates] = {};
    bool quoted = false;
    for (char c : header) {
        if (c == '"') {
            quoted = !quoted;
        }
        for (size_t k = 0; !quoted && k < sizeof kCandidates; ++k) {
            counts[k] += c == kCandidates[k];
        }
    }
    // Only a larger count replaces the best, so a tie goes to the earlier candidate: a;b,c holds
    // one of each and gives the comma.
    size_t best = 0;
    for (size_t k = 1; k < sizeof kCandidates; ++k) {
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return kCandidates[best];
}

// The vector grows but never shrinks, so after a shorter line the entries past the returned count
// are leftovers. Callers must go by the count, not by fields.size().
size_t SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields) {
    size_t count = 0;
    size_t i = 0;
    while (true) {
        if (fields.size() == count) {
            fields.emplace_back();
        }
        std::string& field = fields[count++];
        field.clear();
        size_t start = i;
        // A tab is a blank unless it is the delimiter; skipping it then would swallow empty
        // fields.
        while (start < line.size() && IsBlank(line[start]) && line[start] != delimiter) {
            ++start;
        }
        if (start < line.size() && line[start] == '"') {
            // Quoted: delimiters inside are text and "" is one quote.
            i = start + 1;
            while (true) {
                const size_t quote = line.find('"', i);
                if (quote == std::string_view::npos) {
                    throw InputError("field " + std::to_string(count) +
                                     " opens a quote that the line does not close");
                }
                field.append(line, i, quote - i);
                i = quote + 1;
                if (i < line.size() && line[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            while (i < line.size() && IsBlank(line[i]) && line[i] != delimiter) {
                ++i;
            }
            if (i < line.size() && line[i] != delimiter) {
                throw InputError("field " + std::to_string(count) +
                                 " has text after its closing quote");
            }
        } else {
            // Searches from i, not start, so blanks around unquoted text stay in the field.
            const size_t end = line.find(delimiter, i);
            field.assign(line, i, (end == std::string_view::npos ? line.size() : end) - i);
            i = end == std::string_view::npos ? line.size() : end;
        }
        if (i == line.size()) {
            return count;
        }
        // Past the delimiter, even at the end of the line: "a," gives 2 fields, the last one
        // empty.
        ++i;
    }
}

}  // namespace tool
