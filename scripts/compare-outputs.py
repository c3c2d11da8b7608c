#!/usr/bin/env python3
"""Shows that nothing a quiz's players see has changed between two tools: both
build the same quizzes (the examples, the fixture quizzes the tool builds and a
generated 255-picture quiz) into the same player stub and the same page
template, and the quiz resources of each exe (PATCH and IMG), the quiz data
of each page and the whole of each SCORM package must be equal byte for byte.

    compare-outputs.py BASE [--tool NEW] [--player STUB] [--page TEMPLATE]

BASE is a git ref, whose tool is built from its sources under
build/compare/, or a tool's path. NEW defaults to build/native/bin/zembo,
STUB to build/windows/bin/zembo-player.exe (else the tool tests' stand-in
player), TEMPLATE to build/web/zembo-web.html. One line per quiz and output;
exit status 1 on any difference, 2 when the comparison could not be made.
"""
import argparse
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import tomllib

ROOT = pathlib.Path(__file__).resolve().parent.parent
WORK = ROOT / "build" / "compare"
PAGE_NAME = "zembo-web.html"   # the name the tool looks for beside itself
QUIZ_MARK = b"@QUIZ@"          # where the tool puts the quiz into the template
QUIZ_TYPES = ("PATCH", "IMG")  # the resource types that hold the quiz
RESOURCE_DIRECTORY = 2         # the PE data directory of the resource section
MANY_PICTURES = 255            # the most questions a quiz holds, each with a picture


class CompareError(Exception):
    pass


def run(args, **kwargs):
    return subprocess.run([str(a) for a in args], capture_output=True, **kwargs)


# Tools -------------------------------------------------------------------

def tool_of_ref(ref: str) -> pathlib.Path:
    """The tool built from ref's sources, kept in build/compare/ by commit."""
    found = run(["git", "-C", ROOT, "rev-parse", "--verify", ref + "^{commit}"], text=True)
    if found.returncode != 0:
        raise CompareError(f"{ref}: neither a tool nor a git commit")
    commit = found.stdout.strip()
    out = WORK / f"ref-{commit[:12]}"
    tool = out / "zembo"
    if tool.is_file():
        return tool
    shutil.rmtree(out, ignore_errors=True)
    (out / "src").mkdir(parents=True)
    # The sources as a plain folder: no worktree entry in the shared repository.
    archive = subprocess.Popen(["git", "-C", str(ROOT), "archive", commit], stdout=subprocess.PIPE)
    untar = run(["tar", "-x", "-C", out / "src"], stdin=archive.stdout)
    if archive.wait() != 0 or untar.returncode != 0:
        raise CompareError(f"{ref}: git archive failed")
    jobs = os.environ.get("ZEMBO_JOBS", str(os.cpu_count() or 2))
    for step in (["cmake", "-S", out / "src", "-B", out / "build", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                 ["cmake", "--build", out / "build", "--target", "zembo", "-j", jobs]):
        done = run(step, text=True)
        if done.returncode != 0:
            raise CompareError(f"building the tool of {ref} failed:\n{done.stdout[-2000:]}{done.stderr[-2000:]}")
    shutil.copy2(out / "build" / "bin" / "zembo", tool)
    shutil.rmtree(out / "src")
    shutil.rmtree(out / "build")
    return tool


def staged_tool(tool: pathlib.Path, page: pathlib.Path, folder: pathlib.Path) -> pathlib.Path:
    """A copy of the tool with the page template beside it, where it looks first."""
    folder.mkdir(parents=True)
    shutil.copy2(tool, folder / "zembo")
    shutil.copy2(page, folder / PAGE_NAME)
    return folder / "zembo"


# Quizzes -----------------------------------------------------------------

def clip_list(toml: pathlib.Path) -> list:
    """make-clips.sh's arguments for the clips a media fixture names (clipN.mp3 or clipN.avi)."""
    quiz = tomllib.loads(toml.read_text(encoding="utf-8"))
    entries = []
    for question in quiz.get("question", []):
        name = question.get("clip", "")
        stem, _, ext = name.partition(".")
        number = stem.removeprefix("clip")
        if number.isdigit():
            entries.append(f"{number}=@testsrc" if ext == "avi" else f"{number}=numero {number}")
    return entries


def many_pictures_fixture(path: pathlib.Path) -> None:
    """A fixture source of 255 questions, pictures of every format, small and over the box."""
    formats = ("jpg", "gif", "bmp", "png")
    sizes = ("640x480", "100x50", "300x200", "200x260", "520x90")
    lines = ['title = "Deux cent cinquante-cinq images"', 'author = "Comparaison"',
             'explanation = "Quel nombre ?"', 'kind = "pictures"', 'answers = 1', 'reveal = "picture"',
             'codes = ["C1", "C2", "C3"]']
    for n in range(1, MANY_PICTURES + 1):
        lines += ["", "[[question]]", f'answer = "nombre {n}"',
                  f'picture = {{ size = "{sizes[n % len(sizes)]}", color = "gray{n * 37 % 90 + 5}", '
                  f'format = "{formats[n % len(formats)]}", label = "{n}", pointsize = 20 }}']
        if n % 17 == 0:
            lines.append(f'reveal_picture = {{ size = "300x300", color = "darkgreen", format = "jpg", label = "R{n}" }}')
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def quiz_folders(scratch: pathlib.Path, tool: pathlib.Path) -> list:
    """(label, folder) of every quiz to build: the examples and the fixtures the
    tool checks as they are, the others made into quiz folders as their tests make them."""
    quizzes = [(f"examples/{d.name}", d) for d in sorted((ROOT / "examples").iterdir()) if (d / "quiz.toml").is_file()]
    maker = ROOT / "tests" / "e2e" / "make_fixture.py"
    generated = scratch / "sources" / "many-pictures.toml"
    generated.parent.mkdir(parents=True)
    many_pictures_fixture(generated)
    fixtures = sorted((ROOT / "tests" / "fixtures").glob("**/quiz.toml"))
    for toml in fixtures + [generated]:
        label = ("generated/" + generated.stem) if toml == generated else str(toml.parent.relative_to(ROOT))
        folder = scratch / "quizzes" / label.replace("/", "-")
        if "damaged_definition" in toml.read_text(encoding="utf-8"):
            print(f"skip   {label}: blocks stored as they are, not a quiz the tool builds")
            continue
        if toml != generated and run([tool, "check", toml.parent]).returncode == 0:
            quizzes.append((label, toml.parent))
            continue
        if toml.parent.parent.name == "media":
            made = run(["bash", ROOT / "tests" / "fixtures" / "media" / "make-clips.sh", folder, *clip_list(toml)])
            if made.returncode == 0:
                shutil.copy2(toml, folder / "quiz.toml")
        else:
            # A fixture the maker cannot make into a source folder (a damaged
            # definition stored as it is) is no quiz the tool builds.
            made = run([sys.executable, maker, "source", toml, folder])
        if made.returncode == 0:
            quizzes.append((label, folder))
        else:
            print(f"skip   {label}: not a quiz source the tool builds")
    return quizzes


# Reading outputs ---------------------------------------------------------

def quiz_resources(exe: bytes) -> dict:
    """{(type, name, language): bytes} of the exe's PATCH and IMG resources."""
    def u16(at):
        return struct.unpack_from("<H", exe, at)[0]

    def u32(at):
        return struct.unpack_from("<I", exe, at)[0]

    try:
        pe = u32(0x3C)
        if exe[pe:pe + 4] != b"PE\0\0":
            raise CompareError("not a PE file")
        sections, optional_size = u16(pe + 6), u16(pe + 20)
        optional = pe + 24
        directories = optional + (112 if u16(optional) == 0x20B else 96)
        rva = u32(directories + 8 * RESOURCE_DIRECTORY)
        table = optional + optional_size
        base = None
        for i in range(sections):
            at = table + 40 * i
            virtual, size, raw = u32(at + 12), max(u32(at + 8), u32(at + 16)), u32(at + 20)
            if virtual <= rva < virtual + size:
                base = raw + (rva - virtual)
                offset = raw - virtual
        if base is None:
            raise CompareError("no resource section")

        def entries(directory):
            count = u16(base + directory + 12) + u16(base + directory + 14)
            for i in range(count):
                at = base + directory + 16 + 8 * i
                name, target = u32(at), u32(at + 4)
                if name & 0x80000000:
                    where = base + (name & 0x7FFFFFFF)
                    name = exe[where + 2:where + 2 + 2 * u16(where)].decode("utf-16-le")
                yield name, target

        found = {}
        for type_name, types in entries(0):
            if type_name not in QUIZ_TYPES:
                continue
            for name, names in entries(types & 0x7FFFFFFF):
                for language, leaf in entries(names & 0x7FFFFFFF):
                    data_rva, size = u32(base + leaf), u32(base + leaf + 4)
                    found[(type_name, name, language)] = exe[data_rva + offset:data_rva + offset + size]
        return found
    except struct.error:
        raise CompareError("resource section cut short")


def page_data(page: bytes, template: bytes) -> bytes:
    """What the tool put in place of the template's quiz mark."""
    before, _, after = template.partition(QUIZ_MARK)
    if not page.startswith(before) or not page.endswith(after) or len(page) < len(before) + len(after):
        raise CompareError("the page is not the template around its quiz data")
    return page[len(before):len(page) - len(after)]


def first_difference(a: bytes, b: bytes) -> str:
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"{len(a)} and {len(b)} bytes, first difference at byte {at}"


# Comparing ---------------------------------------------------------------

def build(tool, folder, out, output, player):
    args = [tool, "build", folder, "-o", out] + {"exe": ["--player", player], "page": ["--web"], "scorm": ["--scorm"]}[output]
    return run(args, cwd=out.parent)


def compare_exes(base: bytes, new: bytes):
    """The differences of two exes' quiz resources, and how many the base holds."""
    a, b = quiz_resources(base), quiz_resources(new)
    if not a:
        raise CompareError("no quiz resources")
    problems = [f"{k[0]} {k[1]} only in the {'base' if k in a else 'new'} exe" for k in sorted(set(a) ^ set(b), key=str)]
    problems += [f"{k[0]} {k[1]}: {first_difference(a[k], b[k])}" for k in sorted(set(a) & set(b), key=str)
                 if a[k] != b[k]]
    return problems, len(a)


def compare_quiz(label, folder, tools, player, template, scratch) -> bool:
    same = True
    for output in ("exe", "page", "scorm"):
        outs = {}
        for side, tool in tools.items():
            out = scratch / "out" / side / f"{label.replace('/', '-')}.{ {'exe': 'exe', 'page': 'html', 'scorm': 'zip'}[output]}"
            out.parent.mkdir(parents=True, exist_ok=True)
            done = build(tool, folder, out, output, player)
            outs[side] = (done.returncode, out, done.stderr.decode(errors="replace").strip())
        (base_status, base_out, base_err), (new_status, new_out, new_err) = outs["base"], outs["new"]
        if base_status != 0 or new_status != 0:
            if base_status != 0 and new_status != 0:
                print(f"same   {label} {output}: refused by both")
            else:
                same = False
                print(f"DIFFER {label} {output}: built by one tool only "
                      f"(base: {base_err.splitlines()[-1:] or 'ok'}, new: {new_err.splitlines()[-1:] or 'ok'})")
            continue
        try:
            if output == "exe":
                problems, count = compare_exes(base_out.read_bytes(), new_out.read_bytes())
                what = f"{count} resources"
            elif output == "page":
                a, b = page_data(base_out.read_bytes(), template), page_data(new_out.read_bytes(), template)
                problems = [] if a == b else [first_difference(a, b)]
                what = f"{len(a)} bytes of quiz data"
            else:
                a, b = base_out.read_bytes(), new_out.read_bytes()
                problems = [] if a == b else [first_difference(a, b)]
                what = f"{len(a)} bytes of package"
        except CompareError as e:
            problems, what = [str(e)], ""
        if problems:
            same = False
            print(f"DIFFER {label} {output}: " + "; ".join(problems[:5]))
        else:
            print(f"same   {label} {output}: {what}")
    return same


def default_player() -> pathlib.Path:
    for candidate in (ROOT / "build/windows/bin/zembo-player.exe", ROOT / "build/native/tests/tool/tool-stub.exe"):
        if candidate.is_file():
            return candidate
    return candidate


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("base", help="git ref or tool path of the tool before")
    parser.add_argument("--tool", type=pathlib.Path, default=ROOT / "build/native/bin/zembo", help="the tool after")
    parser.add_argument("--player", type=pathlib.Path, default=default_player(), help="player stub both tools copy")
    parser.add_argument("--page", type=pathlib.Path, default=ROOT / "build/web" / PAGE_NAME, help="page template")
    parser.add_argument("--keep", action="store_true", help="keep the quizzes and outputs under build/compare")
    args = parser.parse_args()
    try:
        for what, path in (("tool", args.tool), ("player stub", args.player), ("page template", args.page)):
            if not path.is_file():
                raise CompareError(f"no {what} at {path}: build it first (scripts/build.sh)")
        base = pathlib.Path(args.base)
        base_tool = base.resolve() if base.is_file() else tool_of_ref(args.base)
        WORK.mkdir(parents=True, exist_ok=True)
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="run-", dir=WORK))
        try:
            template = args.page.read_bytes()
            if QUIZ_MARK not in template:
                raise CompareError(f"{args.page}: no quiz mark, not the page template")
            tools = {"base": staged_tool(base_tool, args.page, scratch / "tools" / "base"),
                     "new": staged_tool(args.tool.resolve(), args.page, scratch / "tools" / "new")}
            quizzes = quiz_folders(scratch, tools["new"])
            differ = [label for label, folder in quizzes
                      if not compare_quiz(label, folder, tools, args.player.resolve(), template, scratch)]
        finally:
            if args.keep:
                print(f"kept in {scratch}")
            else:
                shutil.rmtree(scratch, ignore_errors=True)
    except CompareError as e:
        print(f"compare-outputs: {e}", file=sys.stderr)
        return 2
    print(f"{len(quizzes) - len(differ)} of {len(quizzes)} quizzes the same" + (f"; differ: {', '.join(differ)}" if differ else ""))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
