"""The pieces of a Markdown page that the documentation tests read: the tracked pages, the
prose outside code, headings with their anchors, sections and fenced blocks."""
import os
import re
import subprocess

FENCE = re.compile(r"^\s*(```|~~~)(.*)$")


def tracked_pages(source):
    """Every Markdown file git tracks; a tree without git (an unpacked archive) is walked,
    leaving out build folders."""
    try:
        out = subprocess.run(["git", "-C", source, "ls-files", "-z", "*.md"], check=True,
                             capture_output=True).stdout.decode()
        return sorted(name for name in out.split("\0") if name)
    except (OSError, subprocess.CalledProcessError):
        pages = []
        for top, folders, files in os.walk(source):
            folders[:] = [f for f in folders if f != ".git" and not f.startswith("build")]
            pages += [os.path.relpath(os.path.join(top, f), source) for f in files
                      if f.endswith(".md")]
        return sorted(pages)


def read(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def lines_outside_code(text):
    """(line number, line) for each line that is not inside a fenced block."""
    fence = None
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if match and (fence is None or match.group(1) == fence):
            fence = match.group(1) if fence is None else None
            continue
        if fence is None:
            yield number, line


def fenced_blocks(text):
    """(info string, first line number, lines) of every fenced block."""
    fence, info, start, body = None, "", 0, []
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if fence is None and match:
            fence, info, start, body = match.group(1), match.group(2).strip(), number + 1, []
        elif fence is not None and match and match.group(1) == fence and not match.group(2):
            yield info, start, body
            fence = None
        elif fence is not None:
            body.append(line)


def headings(text):
    """(level, title) of every heading outside code."""
    for _, line in lines_outside_code(text):
        match = re.match(r"^(#{1,6})\s+(.*?)\s*#*\s*$", line)
        if match:
            yield len(match.group(1)), match.group(2)


def anchor(title):
    """The anchor a heading gets where the pages are read (GitHub's rule): the text without its
    markup, in lower case, without punctuation but hyphens and underscores, blanks as hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", title).replace("`", "").lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(text):
    """Every anchor of a page; a repeated heading gets -1, -2 ... as it does there."""
    seen = {}
    found = set()
    for _, title in headings(text):
        base = anchor(title)
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def section(text, heading):
    """The lines under the heading line `heading`, up to the next heading of its level or a
    higher one; None when the page lacks it."""
    level = len(heading) - len(heading.lstrip("#"))
    lines = text.split("\n")
    if heading not in lines:
        return None
    start = lines.index(heading) + 1
    outside = {number for number, _ in lines_outside_code(text)}
    for index in range(start, len(lines)):
        match = re.match(r"^(#+)\s", lines[index])
        if index + 1 in outside and match and len(match.group(1)) <= level:
            return "\n".join(lines[start:index])
    return "\n".join(lines[start:])
