"""Turns a small fixture quiz (quiz.toml) into the decoded PATCH blocks, the
IMG pictures and a resource script for a test player:

    make_fixture.py QUIZ.toml OUTDIR

writes OUTDIR/definition.bin and OUTDIR/codes.bin (decoded; the build encodes
them into definition.lzw and codes.lzw), the pictures, and OUTDIR/fixture.rc.

quiz.toml keys: title, author, explanation, kind (text, pictures, audio,
video), answers (1 or 2), reveal (none, picture, text, text+picture),
background ("#RRGGBB"), columns (two texts), codes (list by score),
damaged_definition (hex bytes stored as PATCH 104 as they are), and
[[question]] tables with answer or answers, text, explanation, and picture /
reveal_picture as { size = "WxH", color = "NAME", format = "jpg", label = "..." }.
A [repeat] table (count, answer, text, picture_size, picture_format) makes
count questions answer-1..answer-count after the listed ones.
Texts are UTF-8 in the file and Windows-1252 in the quiz.
"""
import pathlib
import subprocess
import sys
import tomllib

CONVERT = "/usr/bin/convert"
KINDS = {"text": 0, "pictures": 1, "audio": 2, "video": 3}
REVEALS = {"none": 0, "picture": 1, "text": 2, "text+picture": 3}
QUESTION_PICTURE_BASE = 400
REVEAL_PICTURE_BASE = 10401
FIELD_END = b"|"


def ansi(text: str) -> bytes:
    data = text.encode("cp1252")
    if b"|" in data or len(data) > 259:
        raise SystemExit(f"make_fixture: field {text!r} holds '|' or is over 259 bytes")
    return data


def field(text: str) -> bytes:
    return ansi(text) + FIELD_END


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


def definition(quiz: dict, questions: list) -> bytes:
    per_question = quiz.get("answers", 1)
    reveal = REVEALS[quiz.get("reveal", "none")]
    out = bytearray(b"2")
    out += bytes([KINDS[quiz.get("kind", "text")] + 1, len(questions), per_question])
    columns = (quiz.get("columns", []) + ["", ""])[:2]
    for text in [quiz.get("title", ""), quiz.get("author", ""), quiz.get("explanation", "")] + columns:
        out += field(text)
    for q in questions:
        for text in answers_of(q, per_question):
            out += field(text)
        out += field(q.get("text", ""))
    out.append(reveal)
    if reveal in (2, 3):
        for q in questions:
            out += field(q.get("explanation", ""))
            if reveal == 3:
                out += FIELD_END
    colour = quiz.get("background", "#5A5F96").lstrip("#")
    out += bytes.fromhex(colour)
    return bytes(out)


def codes(quiz: dict) -> bytes:
    return b"".join(ansi(code) + b"\r\n" for code in quiz.get("codes", []))


def make_picture(spec: dict, path: pathlib.Path) -> None:
    args = [CONVERT, "-size", spec["size"], "xc:" + spec.get("color", "steelblue")]
    if spec.get("label"):
        args += ["-fill", "white", "-pointsize", str(spec.get("pointsize", 48)), "-gravity", "center",
                 "-annotate", "0", spec["label"]]
    # BMP3: the plain BITMAPINFOHEADER form every BMP reader knows.
    target = ("BMP3:" if path.suffix == ".bmp" else "") + str(path)
    subprocess.run(args + [target], check=True)


def rc_path(path: pathlib.Path) -> str:
    return str(path).replace("\\", "/")


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, outdir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    quiz = tomllib.loads(source.read_text(encoding="utf-8"))
    outdir.mkdir(parents=True, exist_ok=True)
    questions = questions_of(quiz)
    (outdir / "definition.bin").write_bytes(definition(quiz, questions))
    (outdir / "codes.bin").write_bytes(codes(quiz) or b"\r\n")
    lines = ["// Made by make_fixture.py from " + source.name]
    if "damaged_definition" in quiz:
        (outdir / "definition.raw").write_bytes(bytes.fromhex(quiz["damaged_definition"]))
        lines.append(f'104 PATCH "{rc_path(outdir / "definition.raw")}"')
    else:
        lines.append(f'104 PATCH "{rc_path(outdir / "definition.lzw")}"')
    lines.append(f'105 PATCH "{rc_path(outdir / "codes.lzw")}"')
    for i, q in enumerate(questions, start=1):
        for key, number in (("picture", QUESTION_PICTURE_BASE + i), ("reveal_picture", REVEAL_PICTURE_BASE + i - 1)):
            spec = q.get(key)
            if spec:
                path = outdir / f"img{number}.{spec.get('format', 'jpg')}"
                make_picture(spec, path)
                lines.append(f'{number} IMG "{rc_path(path)}"')
    (outdir / "fixture.rc").write_text("\n".join(lines) + "\n", encoding="ascii")
    return 0


if __name__ == "__main__":
    sys.exit(main())
