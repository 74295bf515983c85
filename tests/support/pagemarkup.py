#!/usr/bin/env python3
"""Prints what a browser makes of a start page's section cells: every element with its
attributes as the HTML tokenizer reads them, and the text of each heading and link.

    pagemarkup.py PAGE [ENCODING]

One line per item, in page order (\\n and \\\\ escaped in values and texts):
    tag NAME                    a start tag
    attr NAME ATTRIBUTE VALUE   each of its attributes, the value decoded
    text NAME TEXT              the text inside an h2 or a, references decoded
Only the table is looked at: the head holds the user's own style sheet and meta lines.
"""
import html.parser
import sys


def escape(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n")


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.in_table = False
        self.open = []
        self.texts = {}
        self.out = []

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.in_table = True
        if not self.in_table:
            return
        self.out.append(f"tag {tag}")
        for k, v in attrs:
            self.out.append(f"attr {tag} {k} {escape(v or '')}")
        if tag in ("h2", "a"):
            self.open.append(tag)
            self.texts[tag] = ""

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if self.open and self.open[-1] == tag:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if tag in ("h2", "a") and self.open and self.open[-1] == tag:
            self.open.pop()
            self.out.append(f"text {tag} {escape(self.texts.pop(tag))}")

    def handle_data(self, data):
        if self.open:
            self.texts[self.open[-1]] += data


def main():
    encoding = sys.argv[2] if len(sys.argv) > 2 else "windows-1251"
    with open(sys.argv[1], "rb") as f:
        page = f.read().decode(encoding, errors="replace")
    p = Cells()
    p.feed(page)
    p.close()
    sys.stdout.write("".join(line + "\n" for line in p.out))


if __name__ == "__main__":
    main()
