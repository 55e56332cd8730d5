#include "chart/HtmlWriter.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "chart/XmlText.h"
#include "text/InputError.h"
#include "text/NumberText.h"

namespace tessaryn::tool {

namespace {

// The library, its style and the two extras the page uses, in load order.
constexpr const char* kScripts[] = {"dygraph.min.js", "extras/crosshair.js",
                                    "extras/synchronizer.js"};
constexpr const char* kStyle = "dygraph.min.css";

// A library file without its source-map comment, which would point outside the page.
std::string LibraryFile(const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || text.str().empty()) {
        throw InputError("cannot read " + path +
                         ": --html needs the charting library dygraphs (Debian package "
                         "libjs-dygraphs)");
    }
    std::string content = text.str();
    for (size_t at = content.find("//# sourceMappingURL="); at != std::string::npos;
         at = content.find("//# sourceMappingURL=", at)) {
        const size_t end = content.find('\n', at);
        content.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // Inside a script element nothing may close it early.
    if (content.find("</script") != std::string::npos ||
        content.find("</style") != std::string::npos) {
        throw InputError(path + " cannot be embedded: it holds a closing tag");
    }
    return content;
}

// A JSON string of valid characters that can stand inside a script element: quotes,
// backslashes, control characters, '<' and the two line separators are escaped.
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    const std::string valid = XmlCharacters(text);
    for (size_t i = 0; i < valid.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(valid[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == '<') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else if (c == 0xE2 && valid.compare(i + 1, 2, "\x80\xA8") == 0) {
            json += "\\u2028";
            i += 2;
        } else if (c == 0xE2 && valid.compare(i + 1, 2, "\x80\xA9") == 0) {
            json += "\\u2029";
            i += 2;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// A series as one value per bar, null where it has none. Markers stand at the nearest bar.
std::string JsonValues(const ChartSeries& series, size_t barCount) {
    std::vector<float> values(barCount, NAN);
    for (const ChartPoint& p : series.points) {
        const double bar = std::round(p.x);
        if (std::isfinite(p.y) && bar >= 0 && bar < static_cast<double>(barCount)) {
            values[static_cast<size_t>(bar)] = static_cast<float>(p.y);
        }
    }
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        json += i == 0 ? "" : ",";
        if (std::isnan(values[i])) {
            json += "null";
        } else {
            AppendValue(json, values[i], "null");
        }
    }
    return json + "]";
}

// The page's data: the bar labels and, per panel, its series with their colours.
std::string JsonChart(const Chart& chart, size_t barCount) {
    std::string json = "{\"labels\":[";
    for (size_t i = 0; i < chart.barLabels.size(); ++i) {
        json += (i == 0 ? "" : ",") + JsonString(chart.barLabels[i]);
    }
    json += "],\"bars\":" + std::to_string(barCount) + ",\"panels\":[";
    size_t colour = 0;
    for (size_t k = 0; k < chart.panels.size(); ++k) {
        json += k == 0 ? "[" : ",[";
        const std::vector<ChartSeries>& series = chart.panels[k].series;
        for (size_t s = 0; s < series.size(); ++s) {
            json += (s == 0 ? "{" : ",{") + std::string("\"name\":") + JsonString(series[s].name) +
                    ",\"colour\":\"" + SeriesColour(colour++) + "\",\"markers\":" +
                    (series[s].style == ChartSeries::Style::Markers ? "true" : "false") +
                    ",\"values\":" + JsonValues(series[s], barCount) + "}";
        }
        json += "]";
    }
    return json + "]}";
}

// Builds one graph per panel from the data above. Series names are made unique within a panel,
// as the library requires of its labels; the x axis is the bar number, labelled with the bar's
// own label.
constexpr const char* kPageScript = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("chart-data").textContent);
  function label(x) {
    var bar = Math.round(x);
    return bar >= 0 && bar < data.labels.length ? data.labels[bar] : String(bar);
  }
  var graphs = [];
  data.panels.forEach(function (panel, k) {
    var names = ["bar"];
    var options = {};
    panel.forEach(function (series) {
      var name = series.name;
      for (var n = 2; names.indexOf(name) >= 0; ++n) name = series.name + " (" + n + ")";
      names.push(name);
      options[name] = series.markers ? {strokeWidth: 0, drawPoints: true, pointSize: 4}
                                     : {strokeWidth: 1.5};
    });
    var rows = new Array(data.bars);
    for (var bar = 0; bar < data.bars; ++bar) {
      var row = [bar];
      for (var s = 0; s < panel.length; ++s) row.push(panel[s].values[bar]);
      rows[bar] = row;
    }
    var legend = document.createElement("div");
    legend.className = "legend";
    var plot = document.createElement("div");
    plot.className = k === 0 ? "plot price" : "plot lower";
    document.getElementById("panels").append(legend, plot);
    graphs.push(new Dygraph(plot, rows, {
      labels: names,
      colors: panel.map(function (series) { return series.colour; }),
      series: options,
      legend: "always",
      labelsDiv: legend,
      labelsKMB: true,
      axes: {x: {valueFormatter: label, axisLabelFormatter: label, axisLabelWidth: 80,
                 pixelsPerLabel: 100}},
      plugins: [new Dygraph.Plugins.Crosshair({direction: "vertical"})]
    }));
  });
  if (graphs.length > 1) {
    Dygraph.synchronize(graphs, {zoom: true, selection: true, range: false});
  }
})();
)js";

constexpr const char* kPageStyle = R"(
body { font-family: sans-serif; margin: 16px 24px; color: #222222; }
h1 { font-size: 18px; font-weight: normal; margin: 0; }
p.subtitle { color: #555555; margin: 4px 0 12px; }
p.help { color: #555555; font-size: 12px; }
.legend { min-height: 18px; font-size: 13px; margin-top: 8px; }
.plot { width: 100%; }
.plot.price { height: 380px; }
.plot.lower { height: 180px; }
)";

}  // namespace

ChartingLibrary ReadChartingLibrary(const std::string& folder) {
    ChartingLibrary library;
    for (const char* name : kScripts) {
        library.scripts += "<script>\n" + LibraryFile(folder, name) + "\n</script>\n";
    }
    library.style = LibraryFile(folder, kStyle);
    return library;
}

void WriteHtml(std::ostream& out, const Chart& chart, const ChartingLibrary& library) {
    size_t barCount = chart.barLabels.size();
    for (const ChartPanel& panel : chart.panels) {
        for (const ChartSeries& series : panel.series) {
            barCount = std::max(barCount, series.points.size());
        }
    }
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Nothing outside the page is fetched, whatever it holds.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n"
        << "<title>" << EscapeXml(chart.title) << "</title>\n"
        << "<style>\n"
        << library.style << "\n"
        << kPageStyle << "</style>\n"
        << library.scripts << "</head>\n<body>\n"
        << "<h1>" << EscapeXml(chart.title) << "</h1>\n"
        << "<p class=\"subtitle\">" << EscapeXml(chart.subtitle) << "</p>\n"
        << "<div id=\"panels\"></div>\n"
        << "<p class=\"help\">Drag across a panel to zoom, shift-drag to pan, double-click to "
           "zoom out again.</p>\n"
        << "<script type=\"application/json\" id=\"chart-data\">" << JsonChart(chart, barCount)
        << "</script>\n"
        << "<script>" << kPageScript << "</script>\n</body>\n</html>\n";
}

}  // namespace tessaryn::tool
