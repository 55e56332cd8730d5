// Writes check's report as JUnit XML: testsuites, a testsuite per group, a testcase per property.
#include "check/JunitReport.h"

#include <cstdio>
#include <string>

#include "text/MessageText.h"
#include "text/XmlText.h"

namespace tessaryn::check {

namespace {

// Text from the plug-in as an attribute or element of the document: shown as the text report
// shows it, then escaped for XML.
std::string Xml(const std::string& text) {
    return tool::EscapeXml(tool::Printable(text, tool::LineBreaks::Escaped));
}

std::string InSeconds(std::chrono::milliseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// tests, failures, skipped and time, the counts that readers sum.
std::string Counts(size_t tests, size_t failures, size_t skipped, std::chrono::milliseconds time) {
    return " tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
           "\" errors=\"0\" skipped=\"" + std::to_string(skipped) + "\" time=\"" + InSeconds(time) +
           "\"";
}

void WriteCase(std::ostream& out, const std::string& classname, const PropertyResult& result) {
    out << "    <testcase classname=\"" << classname << "\" name=\"" << NameOf(result.property)
        << "\" time=\"" << InSeconds(result.time) << "\"";
    if (result.verdict == Verdict::Pass) {
        out << "/>\n";
        return;
    }
    if (result.verdict == Verdict::Skip) {
        out << ">\n      <skipped message=\"" << Xml(result.detail) << "\"/>\n";
    } else {
        const std::string message =
            result.call.empty() ? result.detail : result.call + ": " + result.detail;
        out << ">\n      <failure message=\"" << Xml(message) << "\" type=\""
            << NameOf(result.property) << "\">" << Xml(result.call)
            << (result.call.empty() ? "" : "\n") << Xml(result.detail)
            << (result.rerun.empty() ? "" : "\nagain: ") << Xml(result.rerun) << "</failure>\n";
    }
    out << "    </testcase>\n";
}

}  // namespace

void WriteJunit(std::ostream& out, const CheckReport& report) {
    size_t tests = 0;
    for (const ReportGroup& group : report.groups) {
        tests += group.properties.size();
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"check of "
        << Xml(report.pluginPath) << "\""
        << Counts(tests, report.Count(Verdict::Fail), report.Count(Verdict::Skip), report.time)
        << ">\n";
    for (size_t g = 0; g < report.groups.size(); ++g) {
        const ReportGroup& group = report.groups[g];
        const std::string name = Xml(group.title);
        out << "  <testsuite name=\"" << name << "\""
            << Counts(group.properties.size(), group.Count(Verdict::Fail),
                      group.Count(Verdict::Skip), group.time)
            << ">\n";
        for (const PropertyResult& result : group.properties) {
            WriteCase(out, name, result);
        }
        // What the plug-in printed, and how the check ended, belong to the plug-in as a whole.
        if (g == 0 && !report.notes.empty()) {
            out << "    <system-out>";
            for (const std::string& note : report.notes) {
                out << Xml(note) << "\n";
            }
            out << "</system-out>\n";
        }
        out << "  </testsuite>\n";
    }
    out << "</testsuites>\n";
}

}  // namespace tessaryn::check
