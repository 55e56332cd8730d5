#!/usr/bin/python3
"""Times `tessaryn-host run` against pandas on the same price file, and checks memory.

    bench/csv_vs_pandas.py build/bin/tessaryn-host [--bars N] [--memory]

Writes a file of N daily OHLCV bars (1,000,000 by default) in a temporary folder, then, best of
three runs each: the tool's `run --data FILE "ExampleMA(Close, 20)" > out.csv`, and pandas'
`read_csv`, a float32 rolling mean of Close over 20 bars and `to_csv`. It prints both times and
their ratio, the tool's peak memory against the file size, and checks that pandas reads the
tool's CSV back with the values the tool wrote. With --memory it also measures the tool's peak
memory on 100 MB of blank lines and on 24 M short rows (96 MB).

Then the cost of dates: N minute bars dated as "2020-01-01 00:00" against their undated twin
(the same rows without the Date column), the tool on both, and pandas on the dated file with
`parse_dates`, as the tool reads the dates too.
"""
import argparse
import datetime
import os
import random
import subprocess
import sys
import tempfile
import time

# A child's peak memory counts its parent's at the time it was started, so pandas and numpy are
# imported only after the tool's runs, and those peaks include some 10 MB of this script.


def write_bars(path, count, weekdays=False, dates="daily"):
    """A random walk of bars, oldest first, from a fixed seed: `dates` "daily" (1990-01-01, on
    weekdays alone when asked, so that the times are not evenly spaced), "minutes"
    (2020-01-01 00:00) or None for no Date column."""
    rng = random.Random(20250102)
    if dates == "minutes":
        stamp, step = datetime.datetime(2020, 1, 1), datetime.timedelta(minutes=1)
        form = "%Y-%m-%d %H:%M"
    else:
        stamp, step, form = datetime.date(1990, 1, 1), datetime.timedelta(days=1), "%Y-%m-%d"
    price = 100.0
    with open(path, "w") as out:
        out.write(("Date," if dates else "") + "Open,High,Low,Close,Volume\n")
        for _ in range(count):
            open_ = price * (1 + rng.uniform(-0.006, 0.006))
            close = max(1.0, open_ * (1 + rng.uniform(-0.018, 0.018)) + 0.01 * (100 - price))
            high = max(open_, close) * (1 + rng.uniform(0, 0.01))
            low = min(open_, close) * (1 - rng.uniform(0, 0.01))
            out.write((stamp.strftime(form) + "," if dates else "") +
                      f"{open_:.4f},{high:.4f},{low:.4f},{close:.4f},"
                      f"{rng.randint(200000, 5000000)}\n")
            weekend = weekdays and dates == "daily" and stamp.weekday() == 4
            stamp += 3 * step if weekend else step
            price = close


def run_tool(tool, data, out_path):
    """Runs the tool once; returns its wall time and its peak resident memory in bytes."""
    start = time.perf_counter()
    with open(out_path, "w") as out:
        child = subprocess.Popen([tool, "run", "--data", data, "ExampleMA(Close, 20)"], stdout=out)
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{tool} failed on {data}")
    return elapsed, usage.ru_maxrss * 1024


def run_pandas(data, out_path, parse_dates=False):
    import numpy as np
    import pandas as pd

    start = time.perf_counter()
    frame = pd.read_csv(data, parse_dates=["Date"] if parse_dates else False)
    average = frame["Close"].astype(np.float32).rolling(20).mean().astype(np.float32)
    pd.DataFrame({"Date": frame["Date"], "MA": average}).to_csv(out_path, index=False)
    return time.perf_counter() - start


def best_tool_time(tool, data, out_path):
    return min(run_tool(tool, data, out_path)[0] for _ in range(3))


def date_costs(tool, folder, bars):
    """The tool on minute bars with and without their dates, and pandas parsing the dates."""
    dated = os.path.join(folder, "dated.csv")
    undated = os.path.join(folder, "undated.csv")
    write_bars(dated, bars, dates="minutes")
    write_bars(undated, bars, dates=None)
    out = os.path.join(folder, "dates-out.csv")
    dated_time = best_tool_time(tool, dated, out)
    undated_time = best_tool_time(tool, undated, out)
    pandas_time = min(run_pandas(dated, os.path.join(folder, "pandas-dates.csv"), True)
                      for _ in range(3))
    print(f"{bars} minute bars dated 2020-01-01 00:00 and their undated twin, best of 3:")
    print(f"  tessaryn-host run, dated    {dated_time:.3f} s")
    print(f"  tessaryn-host run, undated  {undated_time:.3f} s")
    print(f"  pandas with parse_dates     {pandas_time:.3f} s")
    print(f"  dated / undated             {dated_time / undated_time:.2f} (goal: at most 1.5)")
    print(f"  dated / pandas              {dated_time / pandas_time:.2f} (goal: at most 0.12)")


def check_round_trip(out_path):
    """pandas must read every value the tool wrote as the single that its text denotes."""
    import numpy as np
    import pandas as pd

    column = "ExampleMA(Close, 20)"
    parsed = pd.read_csv(out_path)[column].to_numpy(dtype=np.float32)
    texts = pd.read_csv(out_path, dtype=str, keep_default_na=False)[column]
    exact = np.array([np.float32(t) if t else np.nan for t in texts], dtype=np.float32)
    same = (parsed == exact) | (np.isnan(parsed) & np.isnan(exact))
    if not same.all():
        sys.exit(f"pandas reads {int((~same).sum())} values of the tool's CSV differently")


def memory_case(tool, folder, name, header, body, repeat):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write(header)
        for _ in range(repeat):
            out.write(body)
    size = os.path.getsize(path)
    _, peak = run_tool(tool, path, os.devnull)
    print(f"{name}: {size / 1e6:.0f} MB, tool peak memory {peak / 1e6:.0f} MB "
          f"({peak / size:.2f}x the file)")
    os.remove(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--bars", type=int, default=1_000_000)
    parser.add_argument("--memory", action="store_true")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "bars.csv")
        write_bars(data, args.bars)
        size = os.path.getsize(data)
        tool_out = os.path.join(folder, "out.csv")
        runs = [run_tool(tool, data, tool_out) for _ in range(3)]
        tool_time = min(elapsed for elapsed, _ in runs)
        peak = max(memory for _, memory in runs)
        if args.memory:
            memory_case(tool, folder, "blank-lines.csv", "Date,Close\n2025-01-02,1\n",
                        "\n" * 1_000_000, 100)
            memory_case(tool, folder, "short-rows.csv", "Close\n", "1.5\n2.5\n" * 1_000_000, 12)
        pandas_time = min(run_pandas(data, os.path.join(folder, "pandas.csv")) for _ in range(3))
        check_round_trip(tool_out)
        print(f"{args.bars} bars, {size / 1e6:.1f} MB, best of 3:")
        print(f"  tessaryn-host run  {tool_time:.3f} s, peak memory {peak / 1e6:.0f} MB "
              f"({peak / size:.2f}x the file)")
        print(f"  pandas             {pandas_time:.3f} s")
        print(f"  ratio              {tool_time / pandas_time:.2f} (goal: at most 0.25)")
        print("  pandas reads the tool's CSV back with the same values")
        date_costs(tool, folder, args.bars)


if __name__ == "__main__":
    main()
