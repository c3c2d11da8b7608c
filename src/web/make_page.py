#!/usr/bin/env python3
"""Assembles the web player's page template: the page with its style, its
scripts (joined, in their order, into one) and the judge's WebAssembly inlined, and a Content-Security-Policy
that allows those two inline blocks (by hash) and data: media, nothing from
the network. The tool later puts the quiz's data at the one @QUIZ@ mark.
Comments, indentation and blank lines stay in the sources only: every page
carries the template, and they were an eighth of a text list's page."""
import argparse
import base64
import hashlib
import html
import re
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def compact_script(text):
    # Whole-line comments only: the scripts hold no template literals and no
    # string spans a line, so a line that starts with // is a comment.
    lines = (line.strip() for line in text.split("\n"))
    return "\n".join(line for line in lines if line and not line.startswith("//"))


def compact_style(text):
    lines = (line.strip() for line in re.sub(r"/\*.*?\*/", "", text, flags=re.S).split("\n"))
    return "\n".join(line for line in lines if line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--script", required=True, action="append", help="scripts, joined in order into one")
    parser.add_argument("--wasm", required=True)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()

    page = open(args.page, encoding="utf-8").read()
    style = compact_style(open(args.style, encoding="utf-8").read())
    script = compact_script("\n".join(open(name, encoding="utf-8").read() for name in args.script))
    wasm = base64.b64encode(open(args.wasm, "rb").read()).decode("ascii")
    if "`" in "".join(open(name, encoding="utf-8").read() for name in args.script):
        sys.exit("make_page: a script must not hold a template literal (its lines are compacted)")
    for name, text in (("style", style), ("script", script)):
        if "</" in text or "@QUIZ@" in text:
            sys.exit(f"make_page: the {name} must not hold '</' or the quiz mark")
    csp = "; ".join([
        "default-src 'none'",
        f"script-src {digest(script)} 'wasm-unsafe-eval'",
        f"style-src {digest(style)}",
        "img-src data:",
        "media-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    parts = {"@CSP@": html.escape(csp), "@STYLE@": style, "@WASM@": wasm, "@SCRIPT@": script}
    for mark, text in parts.items():
        if page.count(mark) < 1:
            sys.exit(f"make_page: {args.page} lacks {mark}")
        page = page.replace(mark, text)
    if page.count("@QUIZ@") != 1:
        sys.exit("make_page: the page must hold the quiz mark exactly once")
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main()
