// Copies a plug-in's records with their bounds checked and lists the rules each copy breaks.
#include "standin/RecordRules.h"

#include <cstring>

#include "standin/Names.h"
#include "support/Utf8.h"

namespace tessaryn::standin {

namespace {

// Reads a plug-in's function table once into copies, under limits on the count and on each name's
// length, and then judges the copies alone. CopyTable reads entries only when EntriesReadable
// accepts the pointer and count, so TableProblems can walk whatever entries it finds without
// looking at the plug-in's memory again. Problems are gathered as sentences instead of stopping at
// the first, and an empty list means that no rule was broken. RecordProblems joins the findings on
// the information record and on the table, in that order.
bool Terminated(const char (&field)[64]) {
    return std::memchr(field, '\0', sizeof field) != nullptr;
}

// Entries are numbered from one in messages, so index 0 named SUM reads "function table entry 1
// (SUM)". The name is left out when it is null or was cut off, as the number alone then identifies
// the entry.
std::string EntryName(size_t index, const EntryCopy& entry) {
    std::string which = "function table entry " + std::to_string(index + 1);
    if (!entry.nameNull && entry.nameTerminated) {
        which += " (" + entry.name + ")";
    }
    return which;
}

}  // namespace

EntryCopy CopyEntry(const FunctionEntry& entry) {
    EntryCopy copy;
    copy.nameNull = entry.name == nullptr;
    // The null test comes first in the condition, so a null name is never read. At most 1000 bytes
    // are looked at: a name of 999 bytes and its NUL passes, while one of 1000 bytes is copied
    // whole but stays marked unterminated.
    for (size_t k = 0; !copy.nameNull && k < kLongestName && !copy.nameTerminated; ++k) {
        if (entry.name[k] == '\0') {
            copy.nameTerminated = true;
        } else {
            copy.name += entry.name[k];
        }
    }
    copy.routineNull = entry.routine == nullptr;
    const uint8_t zero[4] = {};
    copy.reservedZero = entry.reserved17 == 0 && entry.reserved19 == 0 &&
                        std::memcmp(entry.reserved20, zero, sizeof zero) == 0 &&
                        entry.reserved24 == nullptr;
    copy.arrays = entry.arrayArgCount;
    copy.numbers = entry.numberArgCount;
    return copy;
}

bool EntriesReadable(const TableCopy& table) {
    return !table.pointerNull && table.count >= 1 && table.count <= kMostEntries;
}

// The pointer and count are kept even when they are bad, so that TableProblems can report them. A
// count of 1001, for example, gives a copy with that count and no entries.
TableCopy CopyTable(const FunctionEntry* table, int32_t count) {
    TableCopy copy;
    copy.pointerNull = table == nullptr;
    copy.count = count;
    if (EntriesReadable(copy)) {
        for (int32_t i = 0; i < count; ++i) {
            copy.entries.push_back(CopyEntry(table[i]));
        }
    }
    return copy;
}

std::vector<std::string> InfoProblems(const PluginInfo& info) {
    std::vector<std::string> problems;
    // The test follows the size of the structure but the message spells out 152, so the two must
    // change together.
    if (info.recordLength != static_cast<int32_t>(sizeof(PluginInfo))) {
        problems.push_back("information record length is " + std::to_string(info.recordLength) +
                           ", not 152");
    }
    if (!Terminated(info.name)) {
        problems.push_back("information record name has no terminating NUL in its 64 bytes");
    }
    if (!Terminated(info.vendor)) {
        problems.push_back("information record vendor has no terminating NUL in its 64 bytes");
    }
    return problems;
}

std::vector<std::string> TableProblems(const TableCopy& table) {
    std::vector<std::string> problems;
    // The count and the pointer are tested separately, so a null table with count 0 yields two
    // problems.
    if (table.count < 1 || table.count > kMostEntries) {
        problems.push_back("function table count is " + std::to_string(table.count) +
                           ", outside 1..1000");
    }
    if (table.pointerNull) {
        problems.push_back("function table pointer is null");
    }
    const std::vector<EntryCopy>& entries = table.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const EntryCopy& entry = entries[i];
        const std::string which = EntryName(i, entry);
        if (entry.nameNull) {
            problems.push_back(which + " has a null name");
        } else if (!entry.nameTerminated) {
            problems.push_back(which + " has a name without a NUL in its first " +
                               std::to_string(kLongestName) + " bytes");
        }
        // Only a whole name is judged for its spelling. UTF-8 is tested first, so that a name of
        // broken bytes gets one message and not a second about formulas.
        if (!entry.nameNull && entry.nameTerminated) {
            if (!support::IsUtf8(entry.name)) {
                problems.push_back(which + " has a name that is not UTF-8");
            } else if (!IsFormulaName(entry.name)) {
                problems.push_back(which +
                                   " has a name that a formula cannot write: a name is an ASCII "
                                   "letter or '_', then letters, digits and '_'");
            }
        }
        if (entry.routineNull) {
            problems.push_back(which + " has a null routine");
        }
        if (!entry.reservedZero) {
            problems.push_back(which + " has reserved bytes that are not zero");
        }
        // Each entry is compared with those before it, so a pair is reported once; three entries
        // of one name give 1 and 2, 1 and 3, 2 and 3. Names that are null or cut off are left out
        // on both sides, since their copies are empty or partial and could match by accident.
        for (size_t j = 0; j < i && !entry.nameNull && entry.nameTerminated; ++j) {
            const EntryCopy& earlier = entries[j];
            if (earlier.nameNull || !earlier.nameTerminated ||
                !SameNameIgnoringCase(earlier.name, entry.name)) {
                continue;
            }
            problems.push_back("function table entries " + std::to_string(j + 1) + " and " +
                               std::to_string(i + 1) +
                               (earlier.name == entry.name
                                    ? " are both named " + entry.name
                                    : " are named " + earlier.name + " and " + entry.name +
                                          ", the same without regard to case"));
        }
    }
    return problems;
}

std::vector<std::string> RecordProblems(const RecordsCopy& records) {
    std::vector<std::string> problems = InfoProblems(records.info);
    const std::vector<std::string> table = TableProblems(records.table);
    problems.insert(problems.end(), table.begin(), table.end());
    return problems;
}

}  // namespace tessaryn::standin
