"""junit_report_test.py PYTHON-TOOL FIXTURES WORK: check's JUnit file, read back by Debian's
junitparser, holds the counts of the text report written beside it, its failure, the properties
left out as skipped and the control bytes of a plug-in's names in a visible form; --only-failed
prints the failures and the last line of that report alone."""
import os
import re
import subprocess
import sys

from junitparser import Failure, JUnitXml, Skipped

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def check(tool, work, plugin, *options):
    """The text report's lines and the JUnit file read back, of one check."""
    junit = os.path.join(work, "report.xml")
    run = subprocess.run([tool, "check", *options, "--junit", junit, plugin], cwd=work,
                         capture_output=True, text=True)
    expect(run.returncode in (0, 1), f"check {' '.join(options)}: status {run.returncode}: "
           f"{run.stderr}")
    return run.stdout.splitlines(), JUnitXml.fromfile(junit)


def results(xml):
    """(suite, case, result) of every testcase; result is the Failure or Skipped, or None."""
    for suite in xml:
        for case in suite:
            yield suite, case, next(iter(case.result), None)


def counts_agree(lines, xml, what):
    passed, failed = map(int, re.fullmatch(r"(\d+) passed, (\d+) failed", lines[-1]).groups())
    expect((xml.tests - xml.failures - xml.skipped, xml.failures) == (passed, failed),
           f"{what}: the JUnit file counts {xml.tests} tests, {xml.failures} failures, "
           f"{xml.skipped} skipped; the text report {lines[-1]}")
    for suite in xml:
        cases = list(suite)
        kinds = [type(next(iter(case.result), None)) for case in cases]
        expect((suite.tests, suite.failures, suite.skipped) ==
               (len(cases), kinds.count(Failure), kinds.count(Skipped)),
               f"{what}: suite {suite.name} counts other than its testcases")
        expect(all(case.classname == suite.name for case in cases),
               f"{what}: a testcase of {suite.name} has another classname")


def main(tool, fixtures, work):
    os.makedirs(work, exist_ok=True)
    library = lambda fault: os.path.join(fixtures, f"libfaulty_{fault}.so")

    lines, xml = check(tool, work, library("reads_past"))
    counts_agree(lines, xml, "reads_past")
    failures = [(suite.name, case.name, result) for suite, case, result in results(xml)
                if isinstance(result, Failure)]
    expect([(s, c) for s, c, _ in failures] == [("Scaled takes 1 array then 1 number", "bounds")],
           f"reads_past fails {[(s, c) for s, c, _ in failures]}")
    if failures:
        message = failures[0][2].message
        expect(message.startswith("Scaled(array[0] of empty markers, 0) with 0 bars") and
               message.endswith(": read at byte 0 past the end of argument array 1"),
               f"reads_past: failure message {message!r}")
        # The failure's text ends with the command that makes the call again, as the report's does.
        again = [line.strip() for line in lines if line.strip().startswith("again: ")]
        text = failures[0][2].text or ""
        expect(len(again) == 1 and text.endswith("\n" + again[0]),
               f"reads_past: failure text {text!r} does not end with {again!r}")
    expect(all(case.time >= 0 for _, case, _ in results(xml)) and
           any(case.time > 0 for _, case, _ in results(xml)), "reads_past: no testcase has a time")

    # Left out by --only and --function: skipped, and counted as the text report counts.
    lines, xml = check(tool, work, library("reads_past"), "--only", "bounds,threads",
                       "--function", "half")
    counts_agree(lines, xml, "--only --function")
    skipped = {(suite.name, case.name): result.message for suite, case, result in results(xml)
               if isinstance(result, Skipped)}
    expect(skipped.get(("Scaled takes 1 array then 1 number", "bounds")) ==
           "left out: not the function asked for", "--function: Scaled is not left out")
    expect(skipped.get(("Half takes 0 arrays then 1 number", "returns")) ==
           "left out: not one of the properties asked for", "--only: returns is not left out")
    expect(("Half takes 0 arrays then 1 number", "bounds") not in skipped, "--only: bounds skipped")

    # A name that would forge a line of output is shown escaped, in a document that parses.
    lines, xml = check(tool, work, library("name_escapes"))
    counts_agree(lines, xml, "name_escapes")
    names = [suite.name for suite in xml]
    expect("Half\\x1b[31m\\x0d\\x0atessaryn-host: forged takes 0 arrays then 1 number" in names,
           f"name_escapes: suites {names}")

    # The failures alone are the full report's FAIL row with its detail and the command that makes
    # it again, under its group's title, and its last line; the columns are as wide as the rows
    # shown.
    full = subprocess.run([tool, "check", library("reads_past")], capture_output=True,
                          text=True).stdout.splitlines()
    alone = subprocess.run([tool, "check", "--only-failed", library("reads_past")],
                           capture_output=True, text=True).stdout.splitlines()
    words = lambda line: " ".join(line.split())
    at = next(k for k, line in enumerate(full) if " FAIL " in line)
    expect([words(line) for line in alone] ==
           ["Scaled takes 1 array then 1 number", "property result first failing call",
            words(full[at]), words(full[at + 1]), words(full[at + 2]), "", full[-1]],
           f"--only-failed printed {alone}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
