"""properties_test.py TOOL SOURCE: the guide for plug-in authors names every property that
`check --list` lists, in the same order, in its table of what each property means."""
import json
import os
import re
import subprocess
import sys

import markdown

PAGE = "docs/plugin-authors.md"
HEADING = "## What each property means"


def main(tool, source):
    listed = [p["property"] for p in json.loads(subprocess.run(
        [tool, "check", "--list", "--json"], check=True, capture_output=True,
        text=True).stdout)["properties"]]
    body = markdown.section(markdown.read(os.path.join(source, PAGE)), HEADING)
    if body is None:
        print(f"{PAGE} has no heading {HEADING}")
        return 1
    named = re.findall(r"^\| `([a-z-]+)` \|", body, re.M)
    print(f"check --list: {' '.join(listed)}")
    if named != listed:
        print(f"{PAGE}: the table under {HEADING} names {' '.join(named)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
