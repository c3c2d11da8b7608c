#!/usr/bin/env python3
"""Assembles the quiz workshop's page, zembo-atelier.html: the page with its
style and scripts inline (the scripts joined, in their order, into one), and
three inline data blocks in base64 that no script runs: the workshop's
WebAssembly (the tool's build room), the player stub and the web player's
page template. Its Content-Security-Policy allows no request at all: the
inline blocks by hash, WebAssembly, data: and blob: pictures and media, and
the preview, a frame of the quiz page made from a blob: URL. Such a frame
keeps the workshop's policy beside its own, so the player page's script and
style hashes are allowed here too. The style is compacted as the player's
(make_page.py); the scripts are kept as written."""
import argparse
import base64
import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "web"))
from make_page import compact_style, digest  # noqa: E402


def player_sources(page):
    """The script and style hashes of the player page's own policy."""
    found = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page)
    if not found:
        sys.exit("make_atelier: the player page has no Content-Security-Policy")
    policy = html.unescape(found.group(1))
    sources = {}
    for directive in policy.split(";"):
        words = directive.split()
        if words and words[0] in ("script-src", "style-src"):
            sources[words[0]] = [w for w in words[1:] if w.startswith("'sha256-")]
    return sources.get("script-src", []), sources.get("style-src", [])


def base64_of(path):
    with open(path, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--style", action="append", default=[], help="styles, joined in order into one")
    parser.add_argument("--script", required=True, action="append", help="scripts, joined in order into one")
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--player-page", required=True)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()

    page = open(args.page, encoding="utf-8").read()
    style = compact_style("\n".join(open(name, encoding="utf-8").read() for name in args.style))
    script = "\n".join(open(name, encoding="utf-8").read() for name in args.script)
    for name, text in (("style", style), ("script", script)):
        if re.search(r"</(script|style)", text, re.I):
            sys.exit(f"make_atelier: the {name} must not hold '</script' or '</style'")
    player_page = open(args.player_page, encoding="utf-8").read()
    player_scripts, player_styles = player_sources(player_page)
    csp = "; ".join([
        "default-src 'none'",
        " ".join(["script-src", digest(script), *player_scripts, "'wasm-unsafe-eval'"]),
        " ".join(["style-src", digest(style), *player_styles]),
        "img-src data: blob:",
        "media-src data: blob:",
        "frame-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    parts = {
        "@CSP@": html.escape(csp),
        "@STYLE@": style,
        "@SCRIPT@": script,
        "@WASM@": base64_of(args.wasm),
        "@STUB@": base64_of(args.stub),
        "@PLAYER_PAGE@": base64_of(args.player_page),
    }
    for mark, text in parts.items():
        if page.count(mark) != 1:
            sys.exit(f"make_atelier: {args.page} must hold {mark} exactly once")
    # One pass, so that no part's text is taken for a mark.
    page = re.sub("|".join(re.escape(m) for m in parts), lambda m: parts[m.group(0)], page)
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main()
