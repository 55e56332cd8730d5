// What becomes of the missing cells of the columns that formulas read.
#pragma once

#include <string>
#include <vector>

#include <string_view>
#include "bars/BarData.h"
#include "bars/ColumnsRead.h"
#include "csv/FileBars.h"

#include "csv/SettingText.h"

namespace tessaryn::tool {

// What becomes of the missing cells of the columns that formulas read.
enum class MissingPolicy {
    // Refuse the file, listing the first few.
    Error,
    // Leave out every row with a missing cell in such a column.
    Drop,
    // Carry the last earlier value of the column forward; leading cells become the host's empty
    // marker.
    Fill,
    // Pass the host's empty marker.
    Empty,
};

// The words that name the policies on the command line, the default first.
struct MissingPolicyWord {
    const char* word;
    MissingPolicy policy;
};
inline constexpr MissingPolicyWord kMissingPolicyWords[] = {{"error", MissingPolicy::Error},
                                                            {"drop", MissingPolicy::Drop},
                                                            {"fill", MissingPolicy::Fill},
                                                            {"empty", MissingPolicy::Empty}};

// The word of `policy`, and the policy of `word` (Error for a word that names none).
const char* WordOf(MissingPolicy policy);
MissingPolicy MissingPolicyNamed(std::string_view word);

// The bars a run works on, and what the user should know of how they were made from the file's.
struct ResolvedBars {
    BarData bars;
    // Beside the reader's own notes: rows left out.
    std::vector<SettingText> notes;
};

// The bars with every blank cell resolved: those of the columns the expressions read (the close
// column among them when an expression reaches it) by the policy, all others as the empty
// marker. Throws SettingError (CsvSetting::Close) when an expression reaches the close prices
// and the file has no close column; SettingError, its words naming the settings that would
// mend it, when a used column has an unreadable cell, or, for MissingPolicy::Error, a missing
// one.
ResolvedBars ResolveMissing(FileBars read, MissingPolicy policy, const ColumnsRead& used);

}  // namespace tessaryn::tool
