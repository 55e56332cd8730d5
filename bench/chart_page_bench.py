#!/usr/bin/python3
"""Times the --html page of `tessaryn-host run` in headless Chromium, at 1,000 and 1,000,000 bars.

    bench/chart_page_bench.py build/bin/tessaryn-host [--chromium chromium] [--runs 5]

Writes daily bars on weekdays for each bar count (so the page holds a time step per bar), runs
`run --data FILE --html page.html "ExampleMA(Close, 50)"` (one close and one average) and
prints, each a median of --runs:
  - the page's size per bar for each series and the bar times (bytes beside the embedded
    charting library, which a page without bars measures);
  - the first draw: the page's own performance.now() at the end of its first complete draw,
    counted from the start of navigation (of a long line's overview, before the browser has
    read every bar), and the end of the draw from every bar;
  - the whole open: from starting a browser to the end of the page's first draw in it;
  - a zoom and a pan: the time the browser takes to handle the mouse release that ends a drag
    (DevTools protocol), which redraws every panel from a fresh reduction of the visible bars;
  - at 1,000,000 bars, the tool's peak memory (the maximum resident set size that
    /usr/bin/time -v reports) for the run without a chart, with --svg and with --html, for
    that average alone and with ExampleMACD() and a spline beside it, against the goals: --svg
    at most twice the run without a chart, --html at most that run plus three times the page.
It names the machine first: its processor, cores and load average.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "tools"))
from headless_page import Browser  # noqa: E402
from csv_vs_pandas import write_bars  # noqa: E402


def make_page(tool, folder, count):
    data = os.path.join(folder, "bars-%d.csv" % count)
    page = os.path.join(folder, "page-%d.html" % count)
    write_bars(data, count, weekdays=True)
    subprocess.run([tool, "run", "--data", data, "--html", page] + AVERAGE, check=True,
                   stdout=subprocess.DEVNULL)
    return page


AVERAGE = ["ExampleMA(Close, 50)"]
THREE = AVERAGE + ["ExampleMACD()", "ruxSpline(BarIndex, Close, 20, BarIndex)"]


def machine():
    with open("/proc/cpuinfo") as info:
        model = re.search(r"model name\s*:\s*(.*)", info.read())
    return "%s, %d cores, load average %.1f" % (model.group(1) if model else "unknown processor",
                                                  os.cpu_count(), os.getloadavg()[0])


def peak_mib(tool, arguments):
    """The tool's maximum resident set size in MiB, as /usr/bin/time -v reports it."""
    done = subprocess.run(["/usr/bin/time", "-v", tool] + arguments, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
               .group(1)) / 1024


def memory(tool, folder, count):
    """Peaks of the run without a chart, with --svg and with --html, against their goals."""
    data = os.path.join(folder, "bars-%d.csv" % count)
    page = os.path.join(folder, "peak.html")
    for expressions, what in ((AVERAGE, "the average"), (THREE, "three results")):
        run = ["run", "--data", data] + expressions
        alone = min(peak_mib(tool, run) for _ in range(3))
        svg = min(peak_mib(tool, run + ["--svg", os.path.join(folder, "peak.svg")])
                  for _ in range(3))
        html = min(peak_mib(tool, run + ["--html", page]) for _ in range(3))
        size = os.path.getsize(page) / (1 << 20)
        print("%9d bars, %s, peak memory: without a chart %.1f MiB; --svg %.1f MiB, %.2f times "
              "that (goal: at most 2); --html %.1f MiB, that and %.2f times the page of %.1f "
              "MiB (goal: at most 3)"
              % (count, what, alone, svg, svg / alone, html, (html - alone) / size, size))


def whole_open(chromium, page):
    """From starting a browser to the end of the page's first draw, in milliseconds."""
    began = time.monotonic()
    with Browser(chromium) as browser:
        browser.open(page, 1200)
        browser.evaluate("document.body.dataset.firstDrawMs")
        return (time.monotonic() - began) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    print("machine: " + machine())
    with tempfile.TemporaryDirectory() as folder:
        empty = make_page(tool, folder, 0)
        opens = {}
        for count in (1000, 1000000):
            page = make_page(tool, folder, count)
            per_bar = (os.path.getsize(page) - os.path.getsize(empty)) / (count * 3)
            print("%9d bars: %.1f MB, %.2f bytes a bar for each series and the times"
                  % (count, os.path.getsize(page) / 1e6, per_bar))
            with Browser(args.chromium) as browser:
                draws, exact, zooms, pans = [], [], [], []
                for _ in range(args.runs):
                    browser.open(page, 1200)
                    draws.append(float(browser.evaluate("document.body.dataset.firstDrawMs")))
                    exact.append(float(browser.evaluate(
                        "document.body.dataset.everyBarDrawnMs")))
                    box = browser.evaluate("(() => { const r = document.querySelector('.plot')"
                                           ".getBoundingClientRect(); return [r.left, r.top, "
                                           "r.right, r.bottom]; })()")
                    y = (box[1] + box[3]) / 2
                    left = box[0] + 100
                    width = box[2] - left
                    zooms.append(browser.drag(left + width * 0.4, y, left + width * 0.6))
                    pans.append(browser.drag(left + width * 0.6, y, left + width * 0.4,
                                             shift=True))
                if browser.messages:
                    raise SystemExit("the page wrote to the console: %s" % browser.messages)
            opens[count] = statistics.median(
                whole_open(args.chromium, page) for _ in range(args.runs))
            print("%9d bars: first draw %.0f ms, every bar drawn %.0f ms%s, whole open %.0f ms, "
                  "zoom %.1f ms, pan %.1f ms"
                  % (count, statistics.median(draws), statistics.median(exact),
                     " (goal: at most 300 ms)" if count == 1000000 else "", opens[count],
                     statistics.median(zooms), statistics.median(pans)))
        print("whole open at a million bars: %.2f times that at a thousand"
              % (opens[1000000] / opens[1000]))
        memory(tool, folder, 1000000)


if __name__ == "__main__":
    main()
