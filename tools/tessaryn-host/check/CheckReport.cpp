#include "check/CheckReport.h"

#include <cstdio>

#include "output/TableWriter.h"

namespace tessaryn::check {

namespace {

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "pass";
        case Verdict::Fail:
            return "FAIL";
        default:
            return "skip";
    }
}

std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

size_t CheckReport::Count(Verdict verdict) const {
    size_t count = 0;
    for (const ReportGroup& group : groups) {
        for (const PropertyResult& result : group.properties) {
            count += result.verdict == verdict ? 1 : 0;
        }
    }
    return count;
}

void WriteText(std::ostream& out, const CheckReport& report) {
    out << "Checking " << report.pluginPath << " (seed " << report.seed << ", " << report.threads
        << " threads)\n";
    for (const ReportGroup& group : report.groups) {
        out << "\n" << group.title << "\n";
        tool::Table table{{"  property", "result", "first failing call"}, {}};
        for (const PropertyResult& result : group.properties) {
            table.rows.push_back(
                {"  " + result.property, VerdictText(result.verdict), result.call});
            if (!result.detail.empty()) {
                table.rows.push_back({"", "", result.detail});
            }
        }
        tool::WriteAligned(out, table, 3);
    }
    out << "\n"
        << report.Count(Verdict::Pass) << " passed, " << report.Count(Verdict::Fail) << " failed\n";
}

void WriteJson(std::ostream& out, const CheckReport& report) {
    out << "{\"plugin\": " << JsonText(report.pluginPath) << ", \"seed\": " << report.seed
        << ", \"threads\": " << report.threads << ", \"groups\": [";
    for (size_t g = 0; g < report.groups.size(); ++g) {
        const ReportGroup& group = report.groups[g];
        out << (g > 0 ? "," : "") << "\n  {\"name\": " << JsonText(group.title)
            << ", \"properties\": [";
        for (size_t p = 0; p < group.properties.size(); ++p) {
            const PropertyResult& result = group.properties[p];
            out << (p > 0 ? "," : "") << "\n    {\"property\": " << JsonText(result.property)
                << ", \"result\": "
                << JsonText(result.verdict == Verdict::Pass   ? "pass"
                            : result.verdict == Verdict::Fail ? "fail"
                                                              : "skip");
            if (!result.call.empty()) {
                out << ", \"call\": " << JsonText(result.call);
            }
            if (!result.detail.empty()) {
                out << ", \"detail\": " << JsonText(result.detail);
            }
            out << "}";
        }
        out << "]}";
    }
    out << "],\n \"passed\": " << report.Count(Verdict::Pass)
        << ", \"failed\": " << report.Count(Verdict::Fail) << "}\n";
}

}  // namespace tessaryn::check
