"""examples_test.py SOURCE BUILD WORK: every command of the pages' console blocks runs and
prints what the page shows. A console block is a checked example: its commands are `cat` of a
file of the tree or build/bin/tessaryn-host, run in WORK, where tests/ and build/ stand for the
source's tests and the build folder and `tessaryn-host demo` has written demo-bars.csv. A command
shows its standard error, then its standard output; a line `...` stands for any lines, and `...`
within a line for any text (the count of checks, which grows with the function table)."""
import os
import re
import shlex
import shutil
import subprocess
import sys

import markdown

TOOL = "build/bin/tessaryn-host"


def examples(text):
    """(line number, command, shown output) of each command of the console blocks."""
    for info, start, body in markdown.fenced_blocks(text):
        if info != "console":
            continue
        command = None
        for offset, line in enumerate(body):
            if line.startswith("$ "):
                if command:
                    yield command
                command = [start + offset, line[2:], []]
            elif command and command[1].endswith("\\") and not command[2]:
                command[1] = command[1][:-1] + line
            elif command:
                command[2].append(line)
        if command:
            yield command


def line_matches(shown, actual):
    """A shown line is the actual one, a `...` inside it standing for any text."""
    pattern = ".*".join(re.escape(part) for part in shown.split("..."))
    return re.fullmatch(pattern, actual) is not None


def matches(shown, actual):
    """Whether the actual lines are the shown ones, each line `...` standing for any lines."""
    if not shown:
        return not actual
    if shown[0].strip() == "...":
        return any(matches(shown[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and line_matches(shown[0], actual[0]) and matches(shown[1:], actual[1:])


def prepare(source, build, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.symlink(os.path.join(source, "tests"), os.path.join(work, "tests"))
    os.symlink(build, os.path.join(work, "build"))
    subprocess.run([TOOL, "demo"], cwd=work, check=True, capture_output=True)


def main(source, build, work):
    prepare(source, build, work)
    problems, count = [], 0
    for page in markdown.tracked_pages(source):
        for number, command, shown in examples(markdown.read(os.path.join(source, page))):
            words = shlex.split(command)
            where = f"{page}:{number}: {command}"
            if words[0] not in ("cat", TOOL):
                problems.append(f"{where}: a console block runs only cat and {TOOL}")
                continue
            done = subprocess.run(words, cwd=work, capture_output=True)
            actual = (done.stderr + done.stdout).decode("utf-8", "replace").split("\n")
            if actual[-1] == "":
                actual.pop()
            count += 1
            if not matches(shown, actual):
                problems.append(f"{where}\n  the page shows:\n    " + "\n    ".join(shown) +
                                "\n  it prints:\n    " + "\n    ".join(actual))
    for problem in problems:
        print(problem)
    print(f"{count} example commands run, {len(problems)} that do not do what the page shows")
    return 1 if problems or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
