#!/usr/bin/env python3
"""Assembles the web player's page template: the page with its style, its
scripts (joined, in their order, into one, and minified) and the judge's
WebAssembly inlined (deflated, in base64), and a Content-Security-Policy that
allows those two inline blocks (by hash) and data: media, nothing from the
network. The tool later puts the quiz's data at the one @QUIZ@ mark.
Comments, names and spaces stay in the sources only: every page carries the
template, and they were most of a text list's page."""
import argparse
import base64
import hashlib
import html
import os
import re
import subprocess
import sys
import zlib


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def minify_script(text):
    minifier = os.path.join(os.path.dirname(os.path.abspath(__file__)), "minify_script.mjs")
    try:
        done = subprocess.run(["node", minifier], input=text.encode("utf-8"), capture_output=True, check=False)
    except OSError as err:
        sys.exit(f"make_page: cannot run node for the script's minifier: {err}")
    if done.returncode != 0:
        sys.exit("make_page: the script's minifier failed (is terser installed? run scripts/setup.sh):\n" +
                 done.stderr.decode("utf-8", "replace"))
    return done.stdout.decode("utf-8")


def deflate(data):
    # Raw DEFLATE, as the page's inflater reads it.
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return packer.compress(data) + packer.flush()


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
    script = minify_script("\n".join(open(name, encoding="utf-8").read() for name in args.script))
    wasm = base64.b64encode(deflate(open(args.wasm, "rb").read())).decode("ascii")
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
