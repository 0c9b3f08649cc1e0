#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Velloran
# SPDX-License-Identifier: GPL-3.0-or-later
"""The guide for parents and teachers as the HTML page that is installed: a page that opens in any
browser, without the Markdown syntax and without the comments that mark the generated table.

    guidehtml.py GUIDE.md PAGE.html    writes the page
    guidehtml.py --check PAGE.html     fails when the page shows Markdown syntax or has a comment
"""

import html
import html.parser
import re
import sys

import markdown

PAGE = """<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; line-height: 1.5; max-width: 48em; margin: 2em auto; padding: 0 1em; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #999; padding: 0.2em 0.6em; }}
pre {{ background: #f2f2f2; padding: 0.6em; overflow-x: auto; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def write(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<!--.*?-->\n?", "", text, flags=re.S)
    title = re.search(r"^# (.+)$", text, flags=re.M).group(1)
    body = markdown.markdown(text, extensions=["tables", "fenced_code"], output_format="html")
    with open(target, "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=html.escape(title), body=body))


class Shown(html.parser.HTMLParser):
    """The text a browser shows outside code, line by line, and the comments."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.code = 0
        self.text = []
        self.comments = []

    def handle_starttag(self, tag, attrs):
        if tag in ("code", "pre", "style"):
            self.code += 1

    def handle_endtag(self, tag):
        if tag in ("code", "pre", "style"):
            self.code -= 1

    def handle_data(self, data):
        if not self.code:
            self.text.append(data)

    def handle_comment(self, data):
        self.comments.append(data)


# What Markdown looks like when it was not converted: headings, emphasis, code spans, links,
# table rows and rules, list markers, and a source file's name.
LEFTOVERS = [
    (r"^\s*#+\s", "a heading's #"),
    (r"\*\*|__|(?<!\w)\*\w|\w\*(?!\w)", "emphasis marks"),
    (r"`", "a code span's backtick"),
    (r"\]\(|^\s*\[[^\]]+\]:", "link syntax"),
    (r"^\s*\|.*\||^\s*\|?\s*:?-{3,}", "a table row"),
    (r"^\s*[-*+]\s", "a list marker"),
    (r"\b[\w/]+\.(cpp|h|md|py)\b", "a source file's name"),
]


def check(page):
    with open(page, encoding="utf-8") as f:
        source = f.read()
    shown = Shown()
    shown.feed(source)
    faults = [f"a comment: <!--{c}-->" for c in shown.comments]
    for line in "".join(shown.text).splitlines():
        for pattern, what in LEFTOVERS:
            if re.search(pattern, line):
                faults.append(f"{what}: {line.strip()}")
    for tag in ("h1", "table", "ol", "pre"):
        if f"<{tag}" not in source:
            faults.append(f"no <{tag}>: the guide was not converted")
    for fault in faults:
        print(f"{page}: {fault}")
    return 1 if faults else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        return check(sys.argv[2])
    if len(sys.argv) == 3:
        write(sys.argv[1], sys.argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
