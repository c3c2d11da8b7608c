#!/usr/bin/env python3
"""The rooms' includes point down: the core includes no front end, no player
includes the other or anything of the maker's side, the tool's rooms
(commands -> build -> text) never point up, the browser workshop
(tools/atelier) takes the build room and the core but no command and no
player, nothing of the tool includes the workshop, and the core's tests
include no tool code. Every #include of a C or C++ file is resolved to the file it names,
so a relative path ("../../tools/...") is caught as surely as "build/...".

    layout_test.py [ROOT]      check the repository (default: this file's)
    layout_test.py --self-test plant each kind of wrong include in a small tree
"""
import pathlib
import re
import sys
import tempfile

SOURCES = (".h", ".hpp", ".c", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Folders a quoted or angled project include is looked up in, as the build's
# include paths give them.
INCLUDE_ROOTS = ("src", "tools/zembo", "tools", "resources")
# The headers of Windows itself that no portable room includes (besides any
# header that only MinGW's include folder holds).
WINDOWS_HEADERS = {"windows.h", "windef.h", "winbase.h", "winuser.h", "commctrl.h", "ole2.h", "olectl.h",
                   "shellapi.h", "shlobj.h", "objbase.h", "wmp.h", "initguid.h"}
MINGW_INCLUDE = pathlib.Path("/usr/share/mingw-w64/include")
SYSTEM_INCLUDES = ([pathlib.Path("/usr/include")] + sorted(pathlib.Path("/usr/include").glob("*-linux-gnu"))
                   + sorted(pathlib.Path("/usr/include/c++").glob("*")))

# Room of a file: the longest matching folder.
ROOMS = {
    "src/core": "core",
    "src/windows": "windows player",
    "src/web": "web player",
    "tools": "maker's side",
    "tools/zembo/commands": "tool commands",
    "tools/zembo/build": "tool build",
    "tools/zembo/text": "tool text",
    "tools/atelier": "workshop",
    "tests/core": "core tests",
    "tests/tool": "tool tests",
}
TOOL = {"maker's side", "tool commands", "tool build", "tool text", "tool tests", "workshop"}
# What each room must not include; "windows headers" stands for Windows' own.
FORBIDDEN = {
    "core": {"windows player", "web player", "windows headers"} | TOOL,
    "windows player": {"web player"} | TOOL,
    "web player": {"windows player", "windows headers"} | TOOL,
    "tool text": {"tool build", "tool commands", "workshop"},
    "tool build": {"tool commands", "workshop"},
    "tool commands": {"workshop"},
    "workshop": {"tool commands", "windows player", "web player", "windows headers"},
    "core tests": TOOL,
}


def room_of(path: pathlib.Path, root: pathlib.Path):
    try:
        relative = path.resolve().relative_to(root.resolve()).as_posix()
    except ValueError:
        return None
    best = None
    for folder, room in ROOMS.items():
        if (relative == folder or relative.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return ROOMS.get(best)


def is_windows_header(name: str) -> bool:
    if name.lower() in WINDOWS_HEADERS:
        return True
    return (MINGW_INCLUDE / name).is_file() and not any((d / name).is_file() for d in SYSTEM_INCLUDES)


def target_room(source: pathlib.Path, bracket: str, name: str, root: pathlib.Path):
    candidates = ([source.parent / name] if bracket == '"' else []) + [root / r / name for r in INCLUDE_ROOTS]
    for candidate in candidates:
        if candidate.is_file():
            return room_of(candidate, root)
    if bracket == "<" and is_windows_header(name):
        return "windows headers"
    return None


def violations(root: pathlib.Path) -> list:
    found = []
    sources = {p for folder in ROOMS if (root / folder).is_dir() for p in (root / folder).rglob("*")
               if p.suffix in SOURCES and p.is_file()}
    for source in sorted(sources):
        relative = source.relative_to(root).as_posix()
        room = room_of(source, root)
        if room not in FORBIDDEN:
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = target_room(source, match.group(1), match.group(2), root)
            if target in FORBIDDEN[room]:
                line = text.count("\n", 0, match.start()) + 1
                found.append(f"{relative}:{line}: the {room} includes {match.group(2)} ({target})")
    found += test_imports(root)
    return found


# An end-to-end test shares code through its harness or support module, never
# by importing another test.
PY_IMPORT = re.compile(r"^\s*(?:from\s+(\w+)\s+import|import\s+(\w+))", re.M)
JS_IMPORT = re.compile(r"""(?:\bfrom\s*|\bimport\s*\(?\s*)['"]\./([\w.-]+)['"]""")


def is_test_module(name: str) -> bool:
    return re.fullmatch(r"\w+_(e2e|test)(\.mjs)?", name) is not None


def test_imports(root: pathlib.Path) -> list:
    found = []
    for folder, pattern, suffix in (("tests/e2e", PY_IMPORT, ".py"), ("tests/web", JS_IMPORT, ".mjs"),
                                    ("tests/atelier", JS_IMPORT, ".mjs")):
        if not (root / folder).is_dir():
            continue
        for source in sorted((root / folder).glob("*" + suffix)):
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in pattern.finditer(text):
                name = next(g for g in match.groups() if g)
                if is_test_module(name):
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{source.relative_to(root).as_posix()}:{line}: a test imports another test ({name})")
    return found


# Each wrong include planted alone in a tiny tree must be found; the right
# ones beside it must not.
PLANTED = [
    ("src/core/a.cpp", '#include "windows/window.h"'),
    ("src/core/a.cpp", "#include <windows.h>"),
    ("src/core/a.cpp", '#include "build/quiz_exe.h"'),
    ("src/windows/a.cpp", '#include "web/page.h"'),
    ("src/windows/a.cpp", '#include "text/files.h"'),
    ("src/windows/a.cpp", '#include "../../tools/zembo/build/quiz_exe.h"'),
    ("src/web/a.cpp", '#include "windows/window.h"'),
    ("src/web/a.cpp", '#include "commands/commands.h"'),
    ("tools/zembo/text/a.cpp", '#include "build/quiz_exe.h"'),
    ("tools/zembo/text/a.cpp", '#include "commands/commands.h"'),
    ("tools/zembo/build/a.cpp", '#include "commands/commands.h"'),
    ("tests/core/a_test.cpp", '#include "text/files.h"'),
    ("tests/core/a_test.cpp", '#include "../tool/tool_support.h"'),
    ("tests/e2e/a_e2e.py", "from b_e2e import run"),
    ("tests/web/a_e2e.mjs", "import { run } from './b_test.mjs';"),
    ("tools/atelier/a.cpp", '#include "commands/commands.h"'),
    ("tools/atelier/a.cpp", '#include "windows/window.h"'),
    ("tools/zembo/build/a.cpp", '#include "atelier/atelier_json.h"'),
    ("tools/zembo/commands/a.cpp", '#include "atelier/atelier_json.h"'),
    ("src/web/a.cpp", '#include "atelier/atelier_json.h"'),
    ("tests/atelier/a_test.mjs", "import { run } from './b_e2e.mjs';"),
]
ALLOWED = [
    ("src/windows/b.cpp", '#include <windows.h>\n#include "core/verdict.h"\n#include "windows/window.h"'),
    ("src/web/b.cpp", '#include "core/verdict.h"'),
    ("tools/zembo/commands/b.cpp", '#include "build/quiz_exe.h"\n#include "text/files.h"\n#include "core/verdict.h"'),
    ("tools/zembo/build/b.cpp", '#include "text/files.h"'),
    ("tests/core/b_test.cpp", '#include "core/verdict.h"'),
    ("tests/e2e/b_e2e.py", "import harness\nfrom harness import run"),
    ("tests/web/b_e2e.mjs", "import { root } from './web_support.mjs';"),
    ("tools/atelier/b.cpp", '#include "build/quiz_exe.h"\n#include "text/files.h"\n#include "core/verdict.h"\n'
                            '#include "atelier/atelier_json.h"'),
    ("tests/atelier/b_test.mjs", "import { root } from './atelier_support.mjs';"),
]
HEADERS = ["src/core/verdict.h", "src/windows/window.h", "src/web/page.h", "tools/zembo/build/quiz_exe.h",
           "tools/zembo/text/files.h", "tools/zembo/commands/commands.h", "tests/tool/tool_support.h",
           "tools/atelier/atelier_json.h"]


def self_test() -> int:
    failures = 0
    for planted in [None] + PLANTED:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for path, text in [(h, "#pragma once\n") for h in HEADERS] + ALLOWED + ([planted] if planted else []):
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text + "\n")
            found = violations(root)
            expected = 0 if planted is None else 1
            if len(found) != expected:
                failures += 1
                print(f"self-test: {planted or 'the allowed includes'}: expected {expected} finding, got {found}")
    print(f"self-test: {len(PLANTED) + 1 - failures} of {len(PLANTED) + 1} cases right")
    return 1 if failures else 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = violations(root)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) pointing up or sideways" if found else "every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
