"""options_test.py TOOL SOURCE: for each command, the options its `--help` lists are the ones its
page's table of options names and its synopsis shows (--help, which every command takes, is said
once on the page)."""
import os
import re
import subprocess
import sys

import markdown

# Each command, its page and the heading of the section that lists its options.
PAGES = [
    ("demo", "docs/run.md", "## `demo`: every function on synthetic bars"),
    ("info", "docs/run.md", "### Options of `info`"),
    ("run", "docs/run.md", "### Options of `run`"),
    ("check", "docs/check.md", "## Options of `check`"),
]


def help_options(tool, command):
    text = subprocess.run([tool, command, "--help"], check=True, capture_output=True,
                          text=True).stdout
    listed = text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    return set(re.findall(r"^\s+(?:-[a-z],)?(--[a-z][a-z-]*)", listed, re.M)) - {"--help"}


def synopsis(text, command):
    """The synopsis of the command in the page's first sh block: its line and those indented
    under it."""
    for info, _, body in markdown.fenced_blocks(text):
        if info != "sh":
            continue
        lines = []
        for line in body:
            if line.startswith(f"tessaryn-host {command}"):
                lines = [line]
            elif lines and line.startswith(" "):
                lines.append(line)
            elif lines:
                break
        return "\n".join(lines)
    return ""


def main(tool, source):
    problems = []
    for command, page, heading in PAGES:
        text = markdown.read(os.path.join(source, page))
        body = markdown.section(text, heading)
        if body is None:
            problems.append(f"{page} has no heading {heading}")
            continue
        listed = help_options(tool, command)
        named = set(re.findall(r"^\| `(--[a-z][a-z-]*)", body, re.M))
        shown = set(re.findall(r"--[a-z][a-z-]*", synopsis(text, command)))
        for what, found in (("the table under " + heading, named), ("the synopsis", shown)):
            for option in sorted(listed - found):
                problems.append(f"{page}: {what} lacks {command} {option}")
            for option in sorted(found - listed):
                problems.append(f"{page}: {what} names {command} {option}, which --help lacks")
        print(f"{command}: {' '.join(sorted(listed)) or 'no options'}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
