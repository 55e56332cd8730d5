// Writes the records info prints, with the plug-in's text made printable.
#include "commands/PluginReport.h"

#include <cstring>
#include <string>

#include "output/TableWriter.h"
#include "support/Counted.h"
#include "text/MessageText.h"

namespace tessaryn::tool {

namespace {

// Text of the plug-in's or of the command line's on one line of the report.
std::string Shown(std::string_view text) {
    return Printable(text, LineBreaks::Escaped);
}

// A name field of the record as text, up to its NUL or to the end of the field.
std::string FieldText(const char (&field)[64]) {
    const void* nul = std::memchr(field, '\0', sizeof field);
    const size_t length =
        nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - field) : sizeof field;
    return Shown(std::string_view(field, length));
}

}  // namespace

void WritePluginReport(std::ostream& out, const std::string& path,
                       const standin::RecordsCopy& records) {
    const PluginInfo& info = records.info;
    out << "Plug-in " << Shown(path) << "\n"
        << "  name     " << FieldText(info.name) << "\n"
        << "  vendor   " << FieldText(info.vendor) << "\n"
        << "  integers at offsets 0, 4, 8, 12, 144, 148: " << info.recordLength << ", "
        << info.integer4 << ", " << info.integer8 << ", " << info.integer12 << ", "
        << info.integer144 << ", " << info.integer148 << "\n";
    const standin::TableCopy& copy = records.table;
    if (!standin::EntriesReadable(copy)) {
        out << "Function table: " << support::Counted(copy.count, "entry", "entries")
            << ", not readable\n";
        return;
    }
    out << "Function table: " << support::Counted(copy.count, "entry", "entries") << "\n";
    Table table{{"  #", "name", "arrays", "numbers"}, {}};
    for (size_t i = 0; i < copy.entries.size(); ++i) {
        const standin::EntryCopy& entry = copy.entries[i];
        std::string name = entry.nameNull ? "(null name)" : Shown(entry.name);
        if (entry.routineNull) {
            name += " (null routine)";
        }
        table.rows.push_back({"  " + std::to_string(i + 1), name, std::to_string(entry.arrays),
                              std::to_string(entry.numbers)});
    }
    WriteAligned(out, table, 2);
}

}  // namespace tessaryn::tool
