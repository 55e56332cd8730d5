"""The charts as a reader sees them: tessaryn-host run writes an SVG and a page for price files
made here, and each is read in a real renderer. The SVG: which panel holds each series, and the
texts of its ticks. The page, in headless Chromium at 800, 1200 and 1600 pixels: its panels,
axis labels as the SVG writes them, no label box over another or over a legend or the footer,
one zoom, the crosshair legend, and not one console message.

chart_render_test.py TOOL WORKDIR CHROMIUM"""

import math
import os
import random
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from datetime import datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_page import Browser  # noqa: E402

TOOL, WORKDIR, CHROMIUM = sys.argv[1:4]
SVG = "{http://www.w3.org/2000/svg}"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def write_csv(name, header, rows):
    path = os.path.join(WORKDIR, name)
    with open(path, "w") as out:
        out.write(header + "\n")
        for row in rows:
            out.write(",".join(str(cell) for cell in row) + "\n")
    return path


def run(data, expressions, *options):
    """Runs the tool, returning the SVG's and the page's paths."""
    stem = os.path.splitext(os.path.basename(data))[0]
    svg = os.path.join(WORKDIR, stem + ".svg")
    page = os.path.join(WORKDIR, stem + ".html")
    command = [TOOL, "run", "--data", data, "--svg", svg, "--html", page] + list(options)
    done = subprocess.run(command + expressions, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(" ".join(command + expressions) + " failed:\n" + done.stderr)
    return svg, page


def svg_chart(path):
    """The SVG's series by panel, its value labels by panel and its time labels."""
    root = ElementTree.parse(path).getroot()
    series = {}
    for group in root.iter(SVG + "g"):
        panel = int(re.search(r"panel(\d+)", group.get("clip-path")).group(1))
        for line in group.iter(SVG + "path"):
            series[line.find(SVG + "title").text] = panel
    values, times, panel = {}, [], -1
    for text in root.iter(SVG + "text"):
        if text.get("text-anchor") == "end" and text.get("x") == "74":
            # Each panel's labels run upwards; the next panel's start lower down.
            if not values or float(text.get("y")) > values[panel][-1][0]:
                panel += 1
                values[panel] = []
            values[panel].append((float(text.get("y")), text.text))
        elif text.get("text-anchor") in ("middle", "start", "end"):
            times.append(text.text)
    return series, {k: sorted(v[1] for v in labels) for k, labels in values.items()}, times


PAGE_STATE = """(() => {
  const box = e => { const r = e.getBoundingClientRect();
                     return [r.left, r.top, r.right, r.bottom]; };
  const textBox = e => { const range = document.createRange();
                         range.selectNodeContents(e); return box(range); };
  const plots = Array.from(document.querySelectorAll('.plot'));
  return {
    plots: plots.length,
    series: Array.from(document.querySelectorAll('.legend')).map(
        l => Array.from(l.querySelectorAll('.entry')).map(e => e.textContent)),
    values: plots.map(p => Array.from(p.querySelectorAll('.dygraph-axis-label-y'))
                               .map(e => e.textContent).sort()),
    times: Array.from(document.querySelectorAll('.dygraph-axis-label-x')).map(e => e.textContent),
    labelBoxes: Array.from(document.querySelectorAll('.dygraph-axis-label-x, .dygraph-axis-label-y'))
                     .map(textBox),
    otherBoxes: Array.from(document.querySelectorAll('.legend, p.help, h1, p.subtitle')).map(box),
    legend: Array.from(document.querySelectorAll('.legend')).map(l => l.textContent),
    price: plots.length ? box(plots[0]) : null,
    plotBoxes: plots.map(box),
    title: document.title,
    heading: document.querySelector('h1').getAttribute('title'),
    width: document.documentElement.clientWidth,
    empty: (document.querySelector('p.empty') || {}).textContent || ''
  };
})()"""


def overlaps(a, b):
    return a[0] < b[2] - 0.5 and b[0] < a[2] - 0.5 and a[1] < b[3] - 0.5 and b[1] < a[3] - 0.5


def check_layout(state, what):
    boxes = state["labelBoxes"]
    for i, a in enumerate(boxes):
        check(a[0] >= 0 and a[2] <= state["width"], what + ": a label leaves the window")
        for b in boxes[i + 1:] + state["otherBoxes"]:
            if overlaps(a, b):
                check(False, what + ": label boxes overlap: %s %s" % (a, b))
                return


def weekdays(start, count):
    day = start
    while count:
        if day.weekday() < 5:
            yield day
            count -= 1
        day += timedelta(days=1)


def random_walk(count, start, scale, seed):
    generator = random.Random(seed)
    value = start
    for _ in range(count):
        value = max(value + generator.gauss(0, scale), start * 0.3)
        yield round(value, 2)


os.makedirs(WORKDIR, exist_ok=True)
days = list(weekdays(datetime(2000, 1, 3), 5218))
closes = [round(700 + 2700 * k / len(days) + 150 * math.sin(k / 90), 2) for k in range(len(days))]
index = write_csv("sp500.csv", "Date,Open,close",
                  [(d.strftime("%Y-%m-%d"), c, c) for d, c in zip(days, closes)])
study = ["ExampleMACD()", "ma = ExampleMA(close, 20)", "pct = (ma - close) / close * 100"]
opening = datetime(2025, 3, 14, 9, 30)
minutes = write_csv("minutes.csv", "Date,Close",
                    [((opening + timedelta(minutes=k)).strftime("%Y-%m-%d %H:%M:%S"), c)
                     for k, c in enumerate(random_walk(390, 1017.5, 0.05, 7))])
odd = write_csv("odd.csv", "Date,__proto__,hasOwnProperty,Close",
                [("2025-01-%02d" % (k + 2), k, k + 1, k + 2) for k in range(5)])
one = write_csv("one.csv", "Date,Close", [("2025-01-02", 5)])
# A year of daily weather, the temperature as the close: seasons, and a shower one day in four.
weather = write_csv("weather.csv", "Date,Temperature,Precipitation",
                    [((datetime(2024, 1, 1) + timedelta(days=k)).strftime("%Y-%m-%d"),
                      round(12.5 - 17.5 * math.cos(k * 2 * math.pi / 366) + 3 * math.sin(k), 1),
                      (k * 7) % 25 if k % 4 == 0 else 0) for k in range(366)])
symbols = write_csv("two_symbols.csv", "symbol,date,close",
                    [(symbol, d.strftime("%Y-%m-%d"), c + shift)
                     for d, c in zip(weekdays(datetime(2024, 1, 1), 60),
                                     random_walk(60, 180, 2, 5))
                     for symbol, shift in (("AAPL", 0), ("MSFT", 220))])
none = write_csv("none.csv", "Date,Close", [])

with Browser(CHROMIUM) as browser:
    def load(page, width):
        browser.messages.clear()
        browser.open(page, width)
        state = browser.evaluate(PAGE_STATE)
        check(not browser.messages, "%s at %d px wrote to the console: %s"
              % (page, width, browser.messages))
        return state

    # Twenty years of daily closes with a study: close and average on top, the rest below.
    svg, page = run(index, study)
    series, values, times = svg_chart(svg)
    check(series["close"] == 0 and series["ma"] == 0, "SVG: close and ma share the price panel")
    check(series["ExampleMACD()"] > 0 and series["pct"] > 0, "SVG: MACD and pct go below")
    check(all(re.fullmatch(r"20[012]\d", t) for t in times), "SVG: daily bars ticked at years: %s"
          % times)
    check("1,000" in values[0] and not any(re.search(r"[km]$", v) for v in values[0]),
          "SVG: price labels in full: %s" % values[0])
    for width in (800, 1200, 1600):
        state = load(page, width)
        what = "page at %d px" % width
        check(state["plots"] == len(values), what + ": %d panels, the SVG has %d"
              % (state["plots"], len(values)))
        check(state["values"][0] == values[0], what + ": price labels %s, the SVG's %s"
              % (state["values"][0], values[0]))
        check(len(state["times"]) >= 3 and all(re.fullmatch(r"20[012]\d", t) for t in state["times"]),
              what + ": daily bars ticked at years: %s" % state["times"])
        check_layout(state, what)
    # One zoom into a quarter of a year: months or days, still in full numbers.
    state = load(page, 1200)
    left, top, right, bottom = state["price"]
    plot_left = left + 85
    start = plot_left + (right - plot_left) * 0.50
    browser.drag(start, (top + bottom) / 2, start + (right - plot_left) * 0.0125)
    zoomed = browser.evaluate(PAGE_STATE)
    check(zoomed["times"] != state["times"] and
          not any(re.fullmatch(r"20[012]\d", t) for t in zoomed["times"][1:]),
          "zoomed page: months or days, not years: %s" % zoomed["times"])
    check(float(browser.evaluate("document.body.dataset.lastRedrawMs || 'NaN'")) >= 0,
          "zoomed page: the zoom redrew the panels from the bars")
    check_layout(zoomed, "zoomed page")
    browser.hover(start + 20, (top + bottom) / 2)
    legend = browser.evaluate(PAGE_STATE)["legend"][0]
    check(re.match(r"20\d\d-\d\d-\d\d", legend) and re.search(r"close: [\d,]+\.?\d*", legend),
          "crosshair legend names the bar's date and the close: %s" % legend)
    check(not browser.messages, "zoom and crosshair wrote to the console: %s" % browser.messages)

    # --panel moves a result, named or unnamed, in both charts.
    svg, page = run(index, study, "--panel", "pct=price", "--panel", "ExampleMACD()=new")
    series, values, _ = svg_chart(svg)
    check(series["pct"] == 0 and series["ExampleMACD()"] == 1, "--panel: pct on top, MACD below")
    state = load(page, 1200)
    check(state["plots"] == 2 and "pct" in " ".join(state["series"][0]),
          "--panel: the page's panels follow: %s" % state["series"])

    # The temperature alone on top: its MACD is no temperature and the rain is another quantity,
    # though both lie within the temperatures' range.
    svg, _ = run(weather, ["ExampleMACD()", "Precipitation", "ExampleMA(Temperature, 7)"],
                 "--close", "Temperature")
    series, _, _ = svg_chart(svg)
    check(series["Temperature"] == 0 and series["ExampleMA(Temperature, 7)"] == 0 and
          0 < series["ExampleMACD()"] != series["Precipitation"] > 0,
          "weather: temperatures on top, the MACD and the rain each below: %s" % series)
    # Values of either sign, zero of either sign and a gap read back in the page exactly as the
    # SVG has them: the value labels span the same extremes in every panel.
    signs = write_csv("signs.csv", "Date,Close,Swing",
                      [("2025-01-%02d" % (k + 2), 50 + k, v) for k, v in
                       enumerate([-2.25, 0.0, "-0.0", "", 1e-38, 7.5, -3.4e3, 123456.789, -1e-4])])
    svg, page = run(signs, ["Swing * 1", "ExampleMA(Swing, 2)"], "--missing", "empty")
    _, values, _ = svg_chart(svg)
    state = load(page, 1200)
    check(state["values"] == [values[k] for k in sorted(values)],
          "signs: the page's value labels %s, the SVG's %s" % (state["values"], values))
    # The crosshair gives each bar's value as the single the tool computed, to the last bit.
    left, top, right, bottom = state["price"]
    plot_left = left + 85
    swing = [-2.25, 0.0, -0.0, None, 1e-38, 7.5, -3.4e3, 123456.789, -1e-4]
    for bar, value in enumerate(swing):
        browser.hover(plot_left + (right - 2 - plot_left) * bar / 8, (top + bottom) / 2)
        shown = re.search(r"Swing \* 1: ([-\d,.e+]+)", " ".join(browser.evaluate(PAGE_STATE)["legend"]))
        got = shown and struct.unpack("f", struct.pack("f", float(shown.group(1).replace(",", ""))))
        want = value is not None and struct.unpack("f", struct.pack("f", value))
        check(got == want if value is not None else not shown,
              "signs: bar %d shows %s for %s" % (bar, shown and shown.group(1), value))

    # Times of one day without a date: the crosshair names the bar by its clock alone.
    svg, page = run(write_csv("clock.csv", "Time,Close",
                              [("09:%02d:00" % (30 + k), 10 + k % 3) for k in range(9)]),
                    ["Close * 2"])
    state = load(page, 1200)
    left, top, right, bottom = state["price"]
    browser.hover(left + 85 + (right - 87 - left) * 2 / 8, (top + bottom) / 2)
    legend = browser.evaluate(PAGE_STATE)["legend"][0]
    check(legend.startswith("09:32:00Close: 12"), "clock bars: the legend %s" % legend)
    # Months, quarters and years are named as the CSV labels them.
    for header, cells, label in (("Month", ["1995-%02d" % (k + 1) for k in range(9)], "1995-03"),
                                 ("Period", ["%dQ%d" % (1974 + k // 4, k % 4 + 1)
                                             for k in range(9)], "1974Q3"),
                                 ("Year", [str(1990 + k) for k in range(9)], "1992")):
        _, page = run(write_csv("by-%s.csv" % header.lower(), header + ",Close",
                                [(cell, 10 + k % 3) for k, cell in enumerate(cells)]),
                      ["Close * 2"])
        state = load(page, 1200)
        left, top, right, bottom = state["price"]
        browser.hover(left + 85 + (right - 87 - left) * 2 / 8, (top + bottom) / 2)
        legend = browser.evaluate(PAGE_STATE)["legend"][0]
        check(legend.startswith(label + "Close: 12"), "%s bars: the legend %s" % (header, legend))

    # The rows --where keeps are named in both titles.
    svg, page = run(symbols, ["ExampleMA(close, 5)"], "--where", "symbol=AAPL")
    heading = ElementTree.parse(svg).getroot().find(SVG + "text").find(SVG + "title").text
    state = load(page, 1200)
    check(heading.endswith("two_symbols.csv, symbol=AAPL: 2024-01-01 to 2024-03-22, 60 bars") and
          state["title"] == state["heading"] == heading,
          "--where in the titles: %s, %s" % (heading, state["title"]))

    # Four panels share a 1200x800 window, the time axis in sight; eight leave each panel
    # readable and the page scrolls.
    spline = "ruxSpline(BarIndex, close, 20, BarIndex)"
    _, page = run(index, study + [spline])
    browser.open(page, 1200, 800)
    state = browser.evaluate(PAGE_STATE)
    heights = [b[3] - b[1] for b in state["plotBoxes"]]
    fill = browser.evaluate("[document.documentElement.scrollHeight, "
                            "document.querySelector('p.help').getBoundingClientRect().bottom]")
    check(fill[0] <= 800 and fill[1] >= 770, "four panels fill the window, no more: %s" % fill)
    check(state["plots"] == 4 and state["plotBoxes"][-1][3] <= 800 and
          max(b[3] for b in state["labelBoxes"]) <= 800 and min(heights) >= 100 and
          heights[0] >= 1.9 * heights[1],
          "four panels fit 1200x800, the price panel twice the others: %s" % state["plotBoxes"])
    check_layout(state, "four panels at 1200x800")
    many = study + ["Close * %d" % k for k in range(2, 7)]
    _, page = run(index, many, *sum((["--panel", "%d=new" % k] for k in range(4, 9)), []))
    browser.open(page, 1200, 800)
    state = browser.evaluate(PAGE_STATE)
    heights = [b[3] - b[1] for b in state["plotBoxes"]]
    check(state["plots"] == 8 and min(heights) >= 100 and state["plotBoxes"][-1][3] > 800,
          "eight panels: each readable, the page scrolls: %s" % heights)

    # One trading day of minute bars: clock ticks, full numbers around a thousand.
    svg, page = run(minutes, ["m = ExampleMA(Close, 15)"])
    _, values, times = svg_chart(svg)
    check(all(re.fullmatch(r"1\d:00", t) for t in times) and len(times) >= 5,
          "SVG: minute bars ticked at hours: %s" % times)
    for width in (800, 1200, 1600):
        state = load(page, width)
        check(all(re.fullmatch(r"\d\d:\d\d", t) for t in state["times"]) and state["times"],
              "page at %d px: minute bars ticked at clock times: %s" % (width, state["times"]))
        check(state["values"][0] == values[0] and any("1,017" in v for v in values[0]),
              "page at %d px: value labels %s, the SVG's %s" % (width, state["values"][0],
                                                                values[0]))
        check_layout(state, "minute page at %d px" % width)

    # A long path is shortened in its middle, whole in the SVG's <title> and the page's tooltip.
    deep = os.path.join(WORKDIR, "prices-" + "x" * 150)
    os.makedirs(deep, exist_ok=True)
    svg, page = run(write_csv(os.path.join(deep, "co2.csv"), "Date,Close",
                              [("2025-01-%02d" % (k + 2), k) for k in range(5)]), ["Close * 2"])
    heading = ElementTree.parse(svg).getroot().find(SVG + "text")
    full = heading.find(SVG + "title").text
    check(deep in full and "\u2026" in heading.find(SVG + "title").tail and
          heading.find(SVG + "title").tail.endswith("co2.csv: 2025-01-02 to 2025-01-06, 5 bars"),
          "SVG: the long title is shortened in its middle: %s" % heading.find(SVG + "title").tail)
    browser.open(page, 800)
    title = browser.evaluate("(() => { const h = document.querySelector('h1'); return [h.title, "
                             "h.textContent, h.scrollWidth <= h.clientWidth]; })()")
    check(title[0] == full and "\u2026" in title[1] and title[1].endswith("5 bars") and title[2],
          "page: the long title fits, whole in its tooltip: %s" % title[1])

    # Names that are properties of every script object; one bar; no bars.
    _, page = run(odd, ["constructor = ExampleMA(__proto__, 2)", "hasOwnProperty + 1"])
    state = load(page, 1200)
    check(state["series"][0][:1] == ["Close"] and
          any("hasOwnProperty + 1" in s for panel in state["series"] for s in panel) and
          any("constructor" in s for panel in state["series"] for s in panel),
          "odd names reach the legend: %s" % state["series"])
    _, page = run(one, ["ExampleMA(Close, 2)"])
    state = load(page, 1200)
    check(state["plots"] == 1 and "ExampleMA(Close, 2) (no values)" in state["series"][0],
          "one bar: a panel, the result listed without values: %s" % state["series"])
    _, page = run(none, ["ExampleMA(Close, 2)"])
    state = load(page, 1200)
    check(state["plots"] == 0 and "no bars" in state["empty"],
          "no bars: the page says so: %s" % state["empty"])

# The page's bars are compact: each bar of each series, and its time, in 6 bytes or fewer.
count = 100000
many = write_csv("many.csv", "Date,Close",
                 [(d.strftime("%Y-%m-%d"), c)
                  for d, c in zip(weekdays(datetime(1900, 1, 1), count),
                                  random_walk(count, 100, 1, 3))])
_, empty_page = run(none, ["ExampleMA(Close, 2)"])
_, page = run(many, ["ExampleMA(Close, 20)"])
per_bar = (os.path.getsize(page) - os.path.getsize(empty_page)) / (count * 3)
check(per_bar <= 6, "the page takes %.2f bytes a bar for each series and the times" % per_bar)
# So many bars come with overviews, drawn first; then the panels are drawn from every bar.
with Browser(CHROMIUM) as browser:
    browser.open(page, 1200)
    state = browser.evaluate(PAGE_STATE)
    drawn = browser.evaluate("[document.body.dataset.firstDrawMs, "
                             "document.body.dataset.everyBarDrawnMs].map(Number)")
    check(not browser.messages and state["plots"] == 1 and drawn[0] <= drawn[1],
          "a page of many bars draws its overview, then every bar: %s %s"
          % (drawn, browser.messages))

print("%d failed" % len(failures) if failures else "every chart reads as it should")
sys.exit(1 if failures else 0)
