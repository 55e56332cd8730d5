// Writes the chart as an HTML page whose script draws it from its series stored in base64.
#include "chart/HtmlWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <sstream>
#include <vector>

#include "chart/ColumnReduction.h"
#include "chart/PageFiles.h"
#include "text/JsonText.h"
#include "text/NumberText.h"
#include "text/XmlText.h"

namespace tessaryn::tool {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t SingleBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes bytes as base64, with padding, to a stream a few kilobytes at a time: a line of a
// million bars goes to the page without its bytes or its text held whole.
class Base64Writer {
  public:
    explicit Base64Writer(std::ostream& out) : out_(out) {}

    void Add(unsigned char byte) {
        group_ = group_ << 8 | byte;
        if (++count_ == 3) {
            Emit(4);
            if (text_.size() >= kChunk) {
                out_ << text_;
                text_.clear();
            }
        }
    }

    void AddSingle(float value) {
        const uint32_t bits = SingleBits(value);
        for (size_t k = 0; k < 4; ++k) {
            Add(static_cast<unsigned char>(bits >> (8 * k)));
        }
    }

    // Writes the last group, padded; the writer is then done.
    void Finish() {
        if (count_ > 0) {
            const size_t count = count_;
            group_ <<= 8 * (3 - count);
            Emit(count + 1);
            text_.append(3 - count, '=');
        }
        out_ << text_;
        text_.clear();
    }

  private:
    // The group's first `chars` characters.
    void Emit(size_t chars) {
        for (size_t k = 0; k < chars; ++k) {
            text_ += kBase64[(group_ >> (18 - 6 * k)) & 63];
        }
        group_ = 0;
        count_ = 0;
    }

    static constexpr size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string text_;
    uint32_t group_ = 0;
    size_t count_ = 0;
};

// Bytes as base64, with padding.
std::string Base64(const std::vector<unsigned char>& bytes) {
    std::ostringstream text;
    Base64Writer writer(text);
    for (unsigned char byte : bytes) {
        writer.Add(byte);
    }
    writer.Finish();
    return text.str();
}

// Appends `value`'s `size` low bytes, least significant first.
void AppendLittleEndian(std::vector<unsigned char>& bytes, uint64_t value, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * k)));
    }
}

void AppendSingle(std::vector<unsigned char>& bytes, float value) {
    AppendLittleEndian(bytes, SingleBits(value), 4);
}

// The pixel columns of the overview that a page draws first: as many as a wide screen's panel.
constexpr size_t kOverviewColumns = 2048;

// A JSON string of characters that XML allows, safe inside a script element.
std::string ScriptString(const std::string& text) {
    return JsonString(XmlCharacters(text), JsonPlace::Script);
}

// Writes a line as one single per bar, NaN where it has none, in base64, as a JSON string.
void WriteLineValues(std::ostream& out, const ChartSeries& series, size_t barCount) {
    const std::vector<float>& values = series.Values();
    out << '"';
    Base64Writer writer(out);
    for (size_t bar = 0; bar < barCount; ++bar) {
        writer.AddSingle(bar < values.size() && IsDrawn(values[bar]) ? values[bar] : NAN);
    }
    writer.Finish();
    out << '"';
}

// A line of more bars than a page's panel has pixel columns times four, reduced to the columns
// of a wide panel: the page draws it at once, before it has read every bar. The bars as 32-bit
// integers, complemented (~bar) where the line breaks before the point, and their values.
std::string Overview(const ChartSeries& series, size_t barCount) {
    if (barCount <= 4 * kOverviewColumns) {
        return "null";
    }
    std::vector<unsigned char> bars;
    std::vector<unsigned char> values;
    for (const PlotPoint& p :
         ReduceToColumns(series.Values(), 0, static_cast<double>(barCount - 1), kOverviewColumns)) {
        const auto bar = static_cast<int32_t>(p.x);
        AppendLittleEndian(bars, static_cast<uint32_t>(p.joined ? bar : ~bar), 4);
        AppendSingle(values, static_cast<float>(p.y));
    }
    return "{\"bars\":\"" + Base64(bars) + "\",\"values\":\"" + Base64(values) + "\"}";
}

// Markers as [bar, value] pairs: they are few, and stand between bars.
std::string MarkerPoints(const ChartSeries& series) {
    std::string json = "[";
    for (const ChartPoint& p : series.Points()) {
        if (std::isfinite(p.y)) {
            json += (json.size() > 1 ? ",[" : "[") + FormatValue(static_cast<float>(p.x), "0") +
                    "," + FormatValue(static_cast<float>(p.y), "0") + "]";
        }
    }
    return json + "]";
}

// The bars' times: a start and a step when they are evenly spaced. Otherwise the start, the
// greatest unit that divides every step (a day for daily bars) and each step in those units as
// the narrowest signed integers that hold them all (8, 16 or 32 bits); when a step needs more,
// every time as a double.
std::string JsonTimes(const std::vector<int64_t>& times) {
    if (times.empty()) {
        return "null";
    }
    const std::string start = "{\"start\":" + std::to_string(times[0]);
    const int64_t step = times.size() > 1 ? times[1] - times[0] : 0;
    bool even = true;
    uint64_t unit = 0;
    for (size_t k = 1; k < times.size(); ++k) {
        const int64_t delta = times[k] - times[k - 1];
        even = even && delta == step;
        unit = std::gcd(unit, static_cast<uint64_t>(delta < 0 ? -delta : delta));
    }
    if (even) {
        return start + ",\"step\":" + std::to_string(step) + "}";
    }
    int64_t largest = 0;
    for (size_t k = 1; k < times.size(); ++k) {
        const int64_t units = (times[k] - times[k - 1]) / static_cast<int64_t>(unit);
        largest = std::max(largest, units < 0 ? -units : units);
    }
    std::vector<unsigned char> bytes;
    if (largest <= INT32_MAX) {
        const size_t width = largest <= INT8_MAX ? 1 : (largest <= INT16_MAX ? 2 : 4);
        for (size_t k = 1; k < times.size(); ++k) {
            const int64_t units = (times[k] - times[k - 1]) / static_cast<int64_t>(unit);
            AppendLittleEndian(bytes, static_cast<uint64_t>(units), width);
        }
        return start + ",\"unit\":" + std::to_string(unit) + ",\"width\":" + std::to_string(width) +
               ",\"deltas\":\"" + Base64(bytes) + "\"}";
    }
    for (int64_t time : times) {
        const double seconds = static_cast<double>(time);
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        AppendLittleEndian(bytes, bits, 8);
    }
    return "{\"seconds\":\"" + Base64(bytes) + "\"}";
}

std::string JsonDashes(const char* dashes) {
    std::string json = "[";
    for (const char* c = dashes; *c != '\0'; ++c) {
        json += *c == ' ' ? ',' : *c;
    }
    return json + "]";
}

// The page's names of Chart::DateLabel, in its order.
constexpr const char* kDateLabels[] = {"day", "month", "quarter", "year"};

// The page's data, but for the lines' values: the bars' times and, per panel, its series with
// their looks, markers and overviews.
std::string JsonChart(const Chart& chart) {
    std::string json = "{\"bars\":" + std::to_string(chart.barCount) +
                       ",\"times\":" + JsonTimes(chart.BarTimes()) +
                       ",\"timesOfDay\":" + (chart.timesOfDay ? "true" : "false") +
                       ",\"clockOnly\":" + (chart.clockOnly ? "true" : "false") +
                       ",\"dateLabel\":\"" + kDateLabels[static_cast<size_t>(chart.dateLabel)] +
                       "\"" + ",\"mark\":" + ScriptString(chart.timeMark) + ",\"panels\":[";
    size_t index = 0;
    for (size_t k = 0; k < chart.panels.size(); ++k) {
        json += k == 0 ? "[" : ",[";
        const std::vector<ChartSeries>& series = chart.panels[k].Series();
        for (size_t s = 0; s < series.size(); ++s) {
            const SeriesLook look = SeriesStyle(index++);
            const bool markers = series[s].IsMarkers();
            json += (s == 0 ? "{" : ",{") + std::string("\"name\":") +
                    ScriptString(series[s].Name()) + ",\"colour\":\"" + look.colour +
                    "\",\"dashes\":" + JsonDashes(look.dashes) +
                    ",\"markers\":" + (markers ? "true" : "false") +
                    (markers ? ",\"points\":" + MarkerPoints(series[s])
                             : ",\"overview\":" + Overview(series[s], chart.barCount)) +
                    "}";
        }
        json += "]";
    }
    return json + "]}";
}

// Writes the lines' values as a JSON array, in the order of their series over the panels; null
// for markers. Each line goes straight to the page: at a million bars it is megabytes of text.
void WriteValues(std::ostream& out, const Chart& chart) {
    const char* separator = "";
    out << '[';
    for (const ChartPanel& panel : chart.panels) {
        for (const ChartSeries& series : panel.Series()) {
            out << separator;
            separator = ",";
            if (series.IsMarkers()) {
                out << "null";
            } else {
                WriteLineValues(out, series, chart.barCount);
            }
        }
    }
    out << ']';
}

constexpr const char* kOwnStyle = R"(
body { font-family: sans-serif; margin: 16px 24px; color: #222222; }
h1 { font-size: 18px; font-weight: normal; margin: 0; white-space: nowrap; overflow: hidden; }
p.subtitle { color: #555555; margin: 4px 0 12px; white-space: nowrap; overflow: hidden;
             text-overflow: ellipsis; }
p.help { color: #555555; font-size: 12px; }
p.empty { font-size: 15px; margin: 40px 0; }
.legend { min-height: 18px; font-size: 13px; margin-top: 8px; }
.legend .when { margin-right: 12px; font-variant-numeric: tabular-nums; }
.legend .entry { margin-right: 14px; white-space: nowrap; }
.legend .key { display: inline-block; width: 16px; margin-right: 4px; vertical-align: middle;
               border-top-width: 3px; }
.plot { width: 100%; height: 180px; }
)";

}  // namespace

void WriteHtml(std::ostream& out, const Chart& chart) {
    std::string hashes;
    for (const PageScript& script : kPageScripts) {
        hashes += std::string(" '") + script.hash + "'";
    }
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Only the page's own scripts run, and nothing outside the page is fetched or sent.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "script-src"
        << hashes
        << "; style-src 'unsafe-inline'; img-src data:; form-action 'none'; base-uri 'none'\">\n"
        << "<title>" << EscapeXml(chart.title) << "</title>\n"
        << "<style>\n"
        << kPageStyle << "\n"
        << kOwnStyle << "</style>\n"
        << "</head>\n<body>\n"
        << "<h1 title=\"" << EscapeXml(chart.title) << "\">" << EscapeXml(chart.title) << "</h1>\n"
        << "<p class=\"subtitle\" title=\"" << EscapeXml(chart.subtitle) << "\">"
        << EscapeXml(chart.subtitle) << "</p>\n"
        << "<div id=\"panels\"></div>\n"
        << "<p class=\"help\">Drag across a panel to zoom, shift-drag to pan, double-click to "
           "zoom out again.</p>\n"
        << "<script type=\"application/json\" id=\"chart-data\">" << JsonChart(chart)
        << "</script>\n";
    for (const PageScript& script : kPageScripts) {
        out << "<script>" << script.text << "</script>\n";
    }
    // After the scripts, which draw the overviews while the browser reads on.
    out << "<script type=\"application/json\" id=\"chart-values\">";
    WriteValues(out, chart);
    out << "</script>\n</body>\n</html>\n";
}

}  // namespace tessaryn::tool
