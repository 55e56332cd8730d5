#include "commands/PluginReport.h"

#include <cstring>
#include <string>

#include "output/TableWriter.h"

namespace tessaryn::tool {

namespace {

// A name field of the record as text, up to its NUL or to the end of the field.
std::string FieldText(const char (&field)[64]) {
    const void* nul = std::memchr(field, '\0', sizeof field);
    return std::string(field, nul != nullptr ? static_cast<const char*>(nul) : field + 64);
}

}  // namespace

void WritePluginReport(std::ostream& out, const standin::Plugin& plugin) {
    const PluginInfo& info = plugin.Info();
    out << "Plug-in " << plugin.Library().Path() << "\n"
        << "  name     " << FieldText(info.name) << "\n"
        << "  vendor   " << FieldText(info.vendor) << "\n"
        << "  integers at offsets 0, 4, 8, 12, 144, 148: " << info.recordLength << ", "
        << info.integer4 << ", " << info.integer8 << ", " << info.integer12 << ", "
        << info.integer144 << ", " << info.integer148 << "\n";
    if (!plugin.TableUsable()) {
        out << "Function table: " << plugin.TableCount() << " entries, not readable\n";
        return;
    }
    out << "Function table: " << plugin.TableCount() << " entries\n";
    Table table{{"  #", "name", "arrays", "numbers"}, {}};
    for (int32_t i = 0; i < plugin.TableCount(); ++i) {
        const FunctionEntry& entry = plugin.Table()[i];
        std::string name = entry.name != nullptr ? entry.name : "(null name)";
        if (entry.routine == nullptr) {
            name += " (null routine)";
        }
        table.rows.push_back({"  " + std::to_string(i + 1), name,
                              std::to_string(entry.arrayArgCount),
                              std::to_string(entry.numberArgCount)});
    }
    WriteAligned(out, table, 2);
}

}  // namespace tessaryn::tool
