// Finds a price file's separator from its header and splits lines into quoted or plain fields.
#include "csv/CsvFields.h"

#include "support/AsciiText.h"
#include "text/InputError.h"

namespace tessaryn::tool {

using support::IsAsciiBlank;

// Counts each candidate outside quotes and takes the most frequent. "Date;Open;High,Low" has two
// semicolons and one comma, so ';' wins. A doubled quote flips the state twice and so leaves it
// unchanged.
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
    size_t best = 0;
    for (size_t k = 1; k < sizeof kCandidates; ++k) {
        // Only a higher count replaces the best, so a tie goes to the earlier candidate, and a
        // header with none of them gives ','.
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return kCandidates[best];
}

// Plain fields are views into `line` and quoted ones into `quoted.texts`, so both must outlive
// `fields`, and another call with the same `quoted` overwrites the texts.
void SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields,
                 QuotedFields& quoted) {
    fields.clear();
    quoted.fields.clear();
    size_t i = 0;
    while (true) {
        size_t start = i;
        // The delimiter is tested too because a tab can be both blank and delimiter; skipping it
        // would lose empty fields.
        while (start < line.size() && IsAsciiBlank(line[start]) && line[start] != delimiter) {
            ++start;
        }
        if (start < line.size() && line[start] == '"') {
            // Quoted: delimiters inside are text and "" is one quote.
            if (quoted.texts.size() == quoted.fields.size()) {
                quoted.texts.emplace_back();
            }
            std::string& text = quoted.texts[quoted.fields.size()];
            text.clear();
            const size_t number = fields.size() + 1;
            i = start + 1;
            while (true) {
                const size_t quote = line.find('"', i);
                if (quote == std::string_view::npos) {
                    throw InputError("field " + std::to_string(number) +
                                     " opens a quote that the line does not close");
                }
                text.append(line, i, quote - i);
                i = quote + 1;
                if (i < line.size() && line[i] == '"') {
                    text += '"';
                    ++i;
                    continue;
                }
                break;
            }
            while (i < line.size() && IsAsciiBlank(line[i]) && line[i] != delimiter) {
                ++i;
            }
            if (i < line.size() && line[i] != delimiter) {
                throw InputError("field " + std::to_string(number) +
                                 " has text after its closing quote");
            }
            quoted.fields.push_back(fields.size());
            // An empty view holds the place: a later emplace_back may move the strings, and a
            // short string's characters move with it.
            fields.emplace_back();
        } else {
            while (i < line.size() && line[i] != delimiter) {
                ++i;
            }
            // Leading blanks are dropped but trailing ones stay.
            fields.push_back(line.substr(start, i - start));
        }
        if (i == line.size()) {
            break;
        }
        // Stepping past a final delimiter runs the loop once more, so "a;b;" gives three fields,
        // the last empty.
        ++i;
    }
    // The texts stay where they are from here on, so the views hold.
    for (size_t k = 0; k < quoted.fields.size(); ++k) {
        fields[quoted.fields[k]] = quoted.texts[k];
    }
}

}  // namespace tessaryn::tool
