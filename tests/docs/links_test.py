"""links_test.py SOURCE: every relative link and image of every tracked Markdown file names a
file or folder of the tree, and every anchor one of the target page's headings."""
import os
import re
import sys

import markdown

INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")


def targets(text):
    for number, line in markdown.lines_outside_code(text):
        prose = re.sub(r"`[^`]*`", "", line)
        for match in INLINE.finditer(prose):
            yield number, match.group(1)
        match = REFERENCE.match(prose)
        if match:
            yield number, match.group(1)


def main(source):
    problems = []
    pages = markdown.tracked_pages(source)
    for page in pages:
        text = markdown.read(os.path.join(source, page))
        for number, target in targets(text):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            path, _, fragment = target.partition("#")
            resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            where = f"{page}:{number}: {target}"
            if not os.path.exists(os.path.join(source, resolved)):
                problems.append(f"{where}: no file {resolved}")
            elif fragment:
                if not resolved.endswith(".md"):
                    problems.append(f"{where}: an anchor into a file that is not a page")
                elif fragment not in markdown.anchors(markdown.read(os.path.join(source, resolved))):
                    problems.append(f"{where}: {resolved} has no heading with the anchor #{fragment}")
    for problem in problems:
        print(problem)
    print(f"{len(pages)} pages read, {len(problems)} broken links")
    return 1 if problems or not pages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
