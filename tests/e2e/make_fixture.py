"""Turns a small fixture quiz (quiz.toml) into what the build makes a test
player from:

    make_fixture.py source QUIZ.toml OUTDIR   a quiz folder for `zembo build`:
                                              OUTDIR/quiz.toml and its pictures
    make_fixture.py blocks QUIZ.toml OUTDIR CONSTANTS.json
                                              a damaged definition stored as it is,
                                              the decoded codes (codes.bin), pictures
                                              and fixture.rc: a quiz `zembo build`
                                              refuses to make; its resource numbers
                                              from the constants the native tree
                                              writes beside the tool

Fixture keys: title, author, explanation, kind (text, pictures, audio, video),
reveal (none, picture, text, text+picture), background ("#RRGGBB"), columns
(two texts), codes (list by score), damaged_definition (hex bytes stored as
the definition resource as they are; required for blocks), and [[question]] tables with answer or
answers, text, explanation, and picture / reveal_picture drawn at build time
as { size = "WxH", color = "NAME", format = "jpg", label = "...", pointsize = N }.
A [repeat] table (count, answer, text, picture_size, picture_format) adds
count questions after the listed ones, {n} standing for the number.
Texts are UTF-8 in the file and Windows-1252 in the quiz.
"""
import json
import pathlib
import subprocess
import sys
import tomllib

CONVERT = "/usr/bin/convert"


def ansi(text: str, longest: int) -> bytes:
    data = text.encode("cp1252")
    if b"|" in data or len(data) > longest:
        raise SystemExit(f"make_fixture: field {text!r} holds '|' or is over {longest} bytes")
    return data


def questions_of(quiz: dict) -> list:
    questions = list(quiz.get("question", []))
    repeat = quiz.get("repeat")
    if repeat:
        for n in range(1, repeat["count"] + 1):
            q = {"answer": repeat.get("answer", "reponse-{n}").format(n=n),
                 "text": repeat.get("text", "Question {n}").format(n=n)}
            if "picture_size" in repeat:
                q["picture"] = {"size": repeat["picture_size"], "format": repeat.get("picture_format", "jpg"),
                                "color": ["steelblue", "darkred", "seagreen", "goldenrod"][n % 4],
                                "label": str(len(questions) + 1)}
            questions.append(q)
    return questions


def answers_of(question: dict, per_question: int) -> list:
    answers = question.get("answers") or [question.get("answer", "")]
    return (answers + [""] * per_question)[:per_question]


def codes(quiz: dict, longest: int) -> bytes:
    return b"".join(ansi(code, longest) + b"\r\n" for code in quiz.get("codes", []))


def make_picture(drawing: dict, path: pathlib.Path) -> None:
    args = [CONVERT, "-size", drawing["size"], "xc:" + drawing.get("color", "steelblue")]
    if drawing.get("label"):
        args += ["-fill", "white", "-pointsize", str(drawing.get("pointsize", 48)), "-gravity", "center",
                 "-annotate", "0", drawing["label"]]
    # BMP3: the plain BITMAPINFOHEADER form every BMP reader knows.
    target = ("BMP3:" if path.suffix == ".bmp" else "") + str(path)
    subprocess.run(args + [target], check=True)


def rc_path(path: pathlib.Path) -> str:
    return str(path).replace("\\", "/")


def pictures(questions: list, outdir: pathlib.Path):
    """Draws every picture; gives (question index, key, path)."""
    made = []
    for i, q in enumerate(questions, start=1):
        for key in ("picture", "reveal_picture"):
            drawing = q.get(key)
            if drawing:
                path = outdir / f"{key.replace('_', '-')}{i}.{drawing.get('format', 'jpg')}"
                make_picture(drawing, path)
                made.append((i, key, path))
    return made


def toml_text(text: str) -> str:
    return json.dumps(text, ensure_ascii=False)  # a JSON string is a TOML basic string


def write_source(quiz: dict, questions: list, outdir: pathlib.Path) -> None:
    per_question = quiz.get("answers", 1)
    columns = (quiz.get("columns", []) + ["", ""])[:2]
    lines = [f"{key} = {toml_text(quiz.get(key, ''))}" for key in ("title", "author", "explanation")]
    lines += [f"kind = {toml_text(quiz.get('kind', 'text'))}", f"reveal = {toml_text(quiz.get('reveal', 'none'))}",
              f"background = {toml_text(quiz.get('background', '#5A5F96'))}",
              f"column1 = {toml_text(columns[0])}", f"column2 = {toml_text(columns[1])}",
              "codes = [" + ", ".join(toml_text(c) for c in quiz.get("codes", [])) + "]"]
    files = {(i, key): path.name for i, key, path in pictures(questions, outdir)}
    for i, q in enumerate(questions, start=1):
        lines += ["", "[[question]]", f"text = {toml_text(q.get('text', ''))}",
                  "answers = [" + ", ".join(toml_text(a) for a in answers_of(q, per_question)) + "]"]
        if q.get("explanation"):
            lines.append(f"explanation = {toml_text(q['explanation'])}")
        for key in ("picture", "reveal_picture"):
            if (i, key) in files:
                lines.append(f"{key} = {toml_text(files[(i, key)])}")
    (outdir / "quiz.toml").write_text("\n".join(lines) + "\n", encoding="utf-8")


def write_blocks(quiz: dict, questions: list, outdir: pathlib.Path, source_name: str, numbers: dict) -> None:
    if "damaged_definition" not in quiz:
        raise SystemExit("make_fixture: blocks is for a damaged definition; build a sound quiz with zembo build")
    (outdir / "definition.raw").write_bytes(bytes.fromhex(quiz["damaged_definition"]))
    (outdir / "codes.bin").write_bytes(codes(quiz, numbers["maxTextLength"]) or b"\r\n")
    patch, image = numbers["patchType"], numbers["imageType"]
    first = {"picture": numbers["questionPictureBase"], "reveal_picture": numbers["revealPictureBase"] - 1}
    lines = ["// Made by make_fixture.py from " + source_name]
    lines.append(f'{numbers["definitionResource"]} {patch} "{rc_path(outdir / "definition.raw")}"')
    lines.append(f'{numbers["rewardCodesResource"]} {patch} "{rc_path(outdir / "codes.lzw")}"')
    lines += [f'{first[key] + i} {image} "{rc_path(path)}"' for i, key, path in pictures(questions, outdir)]
    (outdir / "fixture.rc").write_text("\n".join(lines) + "\n", encoding="ascii")


def main() -> int:
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if (mode, len(sys.argv)) not in (("source", 4), ("blocks", 5)):
        print(__doc__, file=sys.stderr)
        return 2
    source, outdir = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    quiz = tomllib.loads(source.read_text(encoding="utf-8"))
    outdir.mkdir(parents=True, exist_ok=True)
    questions = questions_of(quiz)
    if mode == "source":
        write_source(quiz, questions, outdir)
    else:
        numbers = json.loads(pathlib.Path(sys.argv[4]).read_text(encoding="utf-8"))
        write_blocks(quiz, questions, outdir, source.name, numbers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
