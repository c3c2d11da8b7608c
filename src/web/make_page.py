#!/usr/bin/env python3
"""Assembles the web player's page template: the page with its style, its
scripts (joined, in their order, into one, and minified), the judge's
WebAssembly inlined (packed, in base64) with its constants beside it, and a Content-Security-Policy that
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


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def run_node(script, args, what, failed, stdin=b""):
    """The standard output of one of this folder's node scripts; what names it
    for node's absence, failed heads its failure's message."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), script)
    try:
        done = subprocess.run(["node", path, *args], input=stdin, capture_output=True, check=False)
    except OSError as err:
        sys.exit(f"make_page: cannot run node for {what}: {err}")
    if done.returncode != 0:
        sys.exit(f"make_page: {failed}:\n" + done.stderr.decode("utf-8", "replace"))
    return done.stdout.decode("utf-8")


def minify_script(text):
    return run_node("minify_script.mjs", [], "the script's minifier",
                    "the script's minifier failed (is terser installed? run scripts/setup.sh)", text.encode("utf-8"))


def judge_constants(wasm):
    return run_node("judge_constants.mjs", [wasm], "the judge's constants", "the judge's constants could not be read")


def pack(data, tries=256):
    """The judge's module packed for the page's unpack (judge.js): its size in
    three bytes, then sequences of a token (literal count << 4 | copy length
    - 4, each 15 meaning more in bytes after it, 255 for more still), the
    literal bytes, and the copy's distance back in two bytes; the last
    sequence has literals only. Deterministic: the same module, the same
    bytes."""
    size = len(data)
    if size >= 1 << 24:
        sys.exit("make_page: the judge's module is too large to pack")
    out = bytearray(size.to_bytes(3, "little"))
    heads = {}  # four bytes -> the latest position that starts with them
    earlier = [-1] * size  # position -> the one before it with the same four bytes

    def insert(at):
        if at + 4 <= size:
            key = data[at:at + 4]
            earlier[at] = heads.get(key, -1)
            heads[key] = at

    def longest(at):
        best, distance = 0, 0
        if at + 4 > size:
            return best, distance
        candidate, left = heads.get(data[at:at + 4], -1), tries
        while candidate >= 0 and at - candidate <= 0xFFFF and left:
            n = 0
            while at + n < size and data[candidate + n] == data[at + n]:
                n += 1
            if n > best:
                best, distance = n, at - candidate
            candidate, left = earlier[candidate], left - 1
        return best, distance

    def more(n):
        out.extend(b"\xff" * (n // 255))
        out.append(n % 255)

    def sequence(literals, length=0, distance=0):
        copy = length - 4 if length else 0
        out.append(min(len(literals), 15) << 4 | min(copy, 15))
        if len(literals) >= 15:
            more(len(literals) - 15)
        out.extend(literals)
        if length:
            out.extend(distance.to_bytes(2, "little"))
            if copy >= 15:
                more(copy - 15)

    at = start = 0
    while at < size:
        length, distance = longest(at)
        # A copy one byte on that is longer by two is worth one more literal.
        if length >= 4 and longest(at + 1)[0] <= length + 1:
            sequence(data[start:at], length, distance)
            for position in range(at, at + length):
                insert(position)
            at = start = at + length
        else:
            insert(at)
            at += 1
    sequence(data[start:])
    return bytes(out)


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
    wasm = base64.b64encode(pack(open(args.wasm, "rb").read())).decode("ascii")
    constants = judge_constants(args.wasm)
    for name, text in (("style", style), ("script", script), ("constants", constants)):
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
    parts = {"@CSP@": html.escape(csp), "@STYLE@": style, "@WASM@": wasm, "@CONSTANTS@": constants, "@SCRIPT@": script}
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
