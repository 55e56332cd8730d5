// The chart page's scripts, embedded into the tool when it is built.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessaryn::tool {

// A script of the chart page, as embedded into the tool when it is built, with the hash
// ("sha256-...") by which the page's security policy allows it to run.
struct PageScript {
    std::string_view text;
    const char* hash;
};

// In load order: the charting library dygraphs, its crosshair, and the page's own script
// (page/chart-page.js) that draws the chart from the page's data.
constexpr size_t kPageScriptCount = 3;
extern const PageScript kPageScripts[kPageScriptCount];
// The charting library's style sheet.
extern const std::string_view kPageStyle;

}  // namespace tessaryn::tool
