#!/usr/bin/env python3
"""Reads a web page of the top with Python's HTML parser and prints, as JSON, what a browser would
take from it: the declaration, the character set, the title, the style sheets, the table's
caption, its header cells and its rows of cells (each cell's text with its class), and every
element closed out of order or left open.

    html_table.py PAGE.HTML"""

import json
import sys
from html.parser import HTMLParser

VOID = {"meta", "link", "br", "hr", "img", "input"}


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found = {"doctype": None, "charset": None, "title": "", "stylesheets": [],
                      "caption": "", "header": [], "rows": [], "tags": [], "misnested": []}
        self.open = []
        self.cell = None

    def handle_decl(self, decl):
        self.found["doctype"] = decl

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.found["tags"].append(tag)
        if tag == "meta" and "charset" in attrs:
            self.found["charset"] = attrs["charset"]
        if tag == "link" and attrs.get("rel") == "stylesheet":
            self.found["stylesheets"].append(attrs.get("href"))
        if tag == "tr":
            self.found["rows" if "tbody" in self.open else "header"].append([])
        if tag in ("td", "th"):
            self.cell = {"class": attrs.get("class"), "text": ""}
            row = self.found["rows"][-1] if "tbody" in self.open else self.found["header"][-1]
            row.append(self.cell)
        if tag not in VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.found["misnested"].append(tag)
            return
        self.open.pop()
        if tag in ("td", "th"):
            self.cell = None

    def handle_data(self, data):
        if self.open and self.open[-1] == "title":
            self.found["title"] += data
        elif self.open and self.open[-1] == "caption":
            self.found["caption"] += data
        elif self.cell is not None:
            self.cell["text"] += data


def main():
    with open(sys.argv[1], encoding="utf-8") as page_file:
        page = Page()
        page.feed(page_file.read())
        page.close()
    page.found["misnested"] += page.open
    json.dump(page.found, sys.stdout)


if __name__ == "__main__":
    main()
