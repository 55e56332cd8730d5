// The rules every host of this project holds a plug-in's records to, on copies of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/PluginRecords.h"

namespace tessaryn::standin {

// The rules a host holds the plug-in's information record and function table to, in one place
// for every host of this project: the stand-in, `info` and `check`. The rules work on copies of
// what the plug-in handed out (TableCopy), so a host that distrusts the plug-in can take the
// copy where a fault costs nothing and judge it anywhere.

// A table count outside 1 ... kMostEntries is malformed; a name that has no NUL within its first
// kLongestName bytes counts as unterminated.
constexpr int32_t kMostEntries = 1000;
constexpr size_t kLongestName = 1000;

// What the host reads of one entry of the function table.
struct EntryCopy {
    bool nameNull = false;
    bool nameTerminated = false;
    // Up to the NUL, or the first kLongestName bytes; as the plug-in wrote it.
    std::string name;
    bool routineNull = false;
    bool reservedZero = true;
    uint8_t arrays = 0;
    uint8_t numbers = 0;
};

// Reads one entry; the entry and its name must be readable.
EntryCopy CopyEntry(const FunctionEntry& entry);

// The table as GetFunctionTable gave it: whether its pointer was null, the count it returned,
// and the entries read so far (all of them once the count is in range and every read went well).
struct TableCopy {
    bool pointerNull = true;
    int32_t count = 0;
    std::vector<EntryCopy> entries;
};

// A table whose entries may be read: a pointer, and a count within 1 ... kMostEntries.
bool EntriesReadable(const TableCopy& table);

// Reads every entry of a readable table; nothing otherwise.
TableCopy CopyTable(const FunctionEntry* table, int32_t count);

// The information record and the function table of a plug-in, as a host read them.
struct RecordsCopy {
    PluginInfo info;
    TableCopy table;
};

// Everything wrong with the record: a length other than 152, a name or vendor without its NUL
// within its 64 bytes. Empty when all is well.
std::vector<std::string> InfoProblems(const PluginInfo& info);

// Everything wrong with the table: a null pointer, a count outside 1 ... 1000, and for each
// entry read a null or unterminated name, a name that is not UTF-8 or that a formula cannot
// write (IsFormulaName), a null routine, reserved bytes (17, 19, 20-23, the pointer at 24) that
// are not zero, and names that are the same without regard to case.
std::vector<std::string> TableProblems(const TableCopy& table);

// InfoProblems, then TableProblems.
std::vector<std::string> RecordProblems(const RecordsCopy& records);

}  // namespace tessaryn::standin
