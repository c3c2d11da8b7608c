"""Phone-photo benchmark (not a test): `zembo build` and `zembo check` of a
quiz of 255 phone photos (4032 x 3024 JPEGs of about 3.7 MB, made by ffmpeg
from a moving test picture with grain) against a `cp -r` of the same folder,
interleaved, with medians, min and max, and each one's peak memory (the
child's maximum resident set).

    python3 bench/photo_bench.py [TOOL] [STUB] [RUNS] [BEFORE_TOOL] [--psnr] [--keep] [--web] [--workers N] [--cache DIR]

TOOL defaults to build/native/bin/zembo, STUB to
build/windows/bin/zembo-player.exe, RUNS to 5. BEFORE_TOOL, another zembo
(an older build), is timed in the same runs. --psnr builds a small quiz of
JPEG, PNG and GIF photos with both tools and prints, per picture format, the
PSNR of each tool's fitted pictures against ffmpeg's own fit of the photo
(Lanczos, to the same size) and of one tool's against the other's. --keep
adds each tool's build --keep-pictures, whose exe holds the photos as they
are, so that its peak memory shows whether the pictures are all held.
--web times the page and the package in place of the exe and check: build
--web, and with --keep build --web --keep-pictures and build --scorm
--keep-pictures, whose pages carry the photos as they are.
Each tool's build also runs with ZEMBO_WORKERS=1 and ZEMBO_WORKERS=N
(--workers, 12 unless told), for the memory each further worker takes:
(peak with N - peak with one) / (N - 1).

The photos are made once and kept in build/native/bench-photos (--cache).
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import tomllib

ROOT = pathlib.Path(__file__).resolve().parent.parent
QUESTIONS = 255
SIZE = "4032x3024"
MAKERS = 4  # ffmpeg processes making the photos side by side
SOURCE = f"testsrc2=size={SIZE}:rate=1"  # a moving test picture: each second another photo
GRAIN = "noise=alls=8:allf=t"            # enough for the bytes of a real photo
QUALITY = "2"                            # ffmpeg's -q:v: a phone's JPEG, about 95, 4:2:0
# Photos of the other formats for --psnr, made from the first JPEGs.
PSNR_JPEGS = 6
PSNR_OTHERS = {"png": 3, "gif": 3}
GIF_FILTER = "split[a][b];[a]palettegen[p];[b][p]paletteuse"


def run_quiet(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)


def make_jpegs(folder: pathlib.Path) -> None:
    """QUESTIONS photos q001.jpg ..., in MAKERS ffmpeg processes: each its
    stretch of the moving picture, with grain seeded apart."""
    per_maker = -(-QUESTIONS // MAKERS)
    makers = []
    for m in range(MAKERS):
        first, count = m * per_maker, min(per_maker, QUESTIONS - m * per_maker)
        if count <= 0:
            break
        makers.append(subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-y", "-ss", str(first), "-f", "lavfi",
             "-i", SOURCE, "-vf", f"{GRAIN}:all_seed={1000 + m}", "-frames:v", str(count), "-q:v", QUALITY,
             "-start_number", str(first + 1), str(folder / "q%03d.jpg")]))
    if [maker.wait() for maker in makers] != [0] * len(makers):
        raise SystemExit("ffmpeg could not make the photos")


def psnr_photos():
    """The --psnr quiz's photos: a few JPEGs, and PNG and GIF photos made
    from the first of them (q001.png from q001.jpg)."""
    names = [f"q{n:03d}.jpg" for n in range(1, PSNR_JPEGS + 1)]
    n = 1
    for ext, count in PSNR_OTHERS.items():
        names += [f"q{i:03d}.{ext}" for i in range(n, n + count)]
        n += count
    return names


def make_others(folder: pathlib.Path) -> None:
    for name in psnr_photos():
        path = folder / name
        if path.suffix != ".jpg":
            extra = ["-vf", GIF_FILTER] if path.suffix == ".gif" else []
            run_quiet(["ffmpeg", "-loglevel", "error", "-y", "-i", str(path.with_suffix(".jpg")), *extra, str(path)])


def photos(cache: pathlib.Path) -> pathlib.Path:
    """The cached photo folder, made when missing or made by another recipe."""
    folder = cache / "photos"
    stamp = cache / "recipe.txt"
    recipe = " ".join([str(QUESTIONS), SIZE, SOURCE, GRAIN, QUALITY, *psnr_photos()])
    if stamp.exists() and stamp.read_text() == recipe:
        return folder
    shutil.rmtree(cache, ignore_errors=True)
    folder.mkdir(parents=True)
    print(f"making {QUESTIONS} photos of {SIZE} in {folder} (once)...", file=sys.stderr)
    make_jpegs(folder)
    make_others(folder)
    stamp.write_text(recipe)
    return folder


def write_quiz(folder: pathlib.Path, pictures) -> None:
    lines = ['title = "Photos"', 'kind = "pictures"']
    for i, picture in enumerate(pictures, 1):
        lines += ["[[question]]", f'answers = ["photo {i}"]', f'picture = "{picture}"']
    (folder / "quiz.toml").write_text("\n".join(lines) + "\n")


def quiz_of(folder: pathlib.Path, pictures, work: pathlib.Path, name: str) -> pathlib.Path:
    """A quiz folder of the given photos, hard links to the cache where the
    file system allows."""
    quiz = work / name
    quiz.mkdir()
    for picture in pictures:
        try:
            os.link(folder / picture, quiz / picture)
        except OSError:
            shutil.copyfile(folder / picture, quiz / picture)
    write_quiz(quiz, pictures)
    return quiz


def timed(command, log: pathlib.Path):
    """(seconds, peak resident kilobytes) of one run of command, which may
    start with NAME=VALUE settings of its environment."""
    env = dict(os.environ)
    while command and "=" in command[0] and not command[0].startswith("/"):
        name, value = command[0].split("=", 1)
        env[name] = value
        command = command[1:]
    subprocess.run(["sync"], check=True)
    with open(log, "wb") as out:
        started = time.perf_counter()
        child = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed ({child.returncode}):\n{log.read_text()[-2000:]}")
    return elapsed, usage.ru_maxrss


WEB_STEPS = ("build --web", "build --web --keep", "build --scorm --keep")


def cases(tool, stub, before, quiz, out, keep, web, workers):
    """label, command: the timed runs, in their interleaved order."""
    listed = [("cp -r of the folder", ["cp", "-r", str(quiz), str(out / "copy")])]
    for name, zembo in (("zembo", tool), ("before", before)):
        if zembo and web:
            page = [str(zembo), "build", str(quiz), "--web", "-o", str(out / "photos.html")]
            listed.append((f"{name} build --web", page))
            if keep:
                listed += [(f"{name} build --web --keep", page + ["--keep-pictures"]),
                           (f"{name} build --scorm --keep",
                            [str(zembo), "build", str(quiz), "--scorm", "-o", str(out / "photos.zip"),
                             "--keep-pictures"])]
        elif zembo:
            build = [str(zembo), "build", str(quiz), "-o", str(out / "photos.exe"), "--player", str(stub)]
            listed += [(f"{name} build", build), (f"{name} check", [str(zembo), "check", str(quiz)]),
                       (f"{name} build, 1 worker", ["ZEMBO_WORKERS=1"] + build),
                       (f"{name} build, {workers} workers", [f"ZEMBO_WORKERS={workers}"] + build)]
            if keep:
                listed.append((f"{name} build --keep", build + ["--keep-pictures"]))
    return listed


def time_cases(listed, runs, out: pathlib.Path, log: pathlib.Path):
    results = {label: [] for label, _ in listed}
    out.mkdir()
    timed(listed[0][1], log)  # one copy to bring the photos into the page cache; not counted
    for _ in range(runs):  # interleaved, so drift hits every case alike
        for label, command in listed:
            shutil.rmtree(out, ignore_errors=True)
            out.mkdir()
            results[label].append(timed(command, log))
    return results


def report(results, runs, bytes_in, workers):
    print(f"{QUESTIONS} photos of {SIZE}, {bytes_in / 1e6:.0f} MB; medians of {runs} runs (min, max)")
    copy = statistics.median(t for t, _ in results["cp -r of the folder"])
    for label, samples in results.items():
        times = [t for t, _ in samples]
        peak = max(m for _, m in samples) / 1024
        median = statistics.median(times)
        print(f"  {label:20s} {median * 1000:8.0f} ms  ({min(times) * 1000:.0f}, {max(times) * 1000:.0f})"
              f"  x{median / copy:6.2f} of cp   peak memory {peak:7.1f} MB")
    for name in ("zembo", "before"):
        if workers > 1 and f"{name} build, 1 worker" in results:
            many = max(m for _, m in results[f"{name} build, {workers} workers"]) / 1024
            one = max(m for _, m in results[f"{name} build, 1 worker"]) / 1024
            print(f"  {name}: {one:.1f} MB with one worker, {(many - one) / (workers - 1):.1f} MB more"
                  f" per further worker ({workers} workers)")
    for step in ("build", "check", "build, 1 worker", f"build, {workers} workers", "build --keep") + WEB_STEPS:
        if f"before {step}" in results:
            now = statistics.median(t for t, _ in results[f"zembo {step}"])
            old = statistics.median(t for t, _ in results[f"before {step}"])
            now_peak = max(m for _, m in results[f"zembo {step}"])
            old_peak = max(m for _, m in results[f"before {step}"])
            print(f"  {step}: zembo / before x{now / old:.2f} in time, x{now_peak / old_peak:.2f} in peak memory")


def psnr(a: pathlib.Path, b: pathlib.Path) -> float:
    """PSNR in dB of two pictures of one size, over their RGB values."""
    result = subprocess.run(["ffmpeg", "-hide_banner", "-i", str(a), "-i", str(b), "-lavfi",
                             "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr", "-f", "null", "-"],
                            capture_output=True, text=True, check=True)
    for line in result.stderr.splitlines():
        if "PSNR" in line and "average:" in line:
            value = line.split("average:", 1)[1].split()[0]
            return float("inf") if value == "inf" else float(value)
    raise SystemExit(f"ffmpeg gave no PSNR for {a} and {b}")


def picture_size(path: pathlib.Path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                          "-of", "csv=p=0", str(path)], capture_output=True, text=True, check=True).stdout
    width, height = out.strip().split(",")[:2]
    return int(width), int(height)


def fitted_pictures(zembo, stub, quiz: pathlib.Path, work: pathlib.Path, name: str):
    """The pictures of zembo's build of quiz, dumped back, in question order."""
    exe, dumped = work / f"{name}.exe", work / f"{name}-dump"
    run_quiet([str(zembo), "build", str(quiz), "-o", str(exe), "--player", str(stub)])
    run_quiet([str(zembo), "dump", str(exe), str(dumped)])
    source = tomllib.loads((dumped / "quiz.toml").read_text(encoding="utf-8"))
    return [dumped / q["picture"] for q in source["question"]]


def psnr_table(tool, before, stub, folder: pathlib.Path, work: pathlib.Path) -> None:
    originals = psnr_photos()
    quiz = quiz_of(folder, originals, work, "psnr")
    tools = [("zembo", tool)] + ([("before", before)] if before else [])
    fitted = {name: fitted_pictures(zembo, stub, quiz, work, name) for name, zembo in tools}
    rows = {}
    for i, original in enumerate(originals):
        width, height = picture_size(fitted["zembo"][i])
        reference = work / f"reference-{i}.png"
        run_quiet(["ffmpeg", "-loglevel", "error", "-y", "-i", str(quiz / original), "-vf",
                   f"scale={width}:{height}:flags=lanczos", str(reference)])
        values = [psnr(fitted[name][i], reference) for name, _ in tools]
        if before:
            values.append(psnr(fitted["zembo"][i], fitted["before"][i]))
        stored = fitted["zembo"][i].suffix.lstrip(".")
        rows.setdefault(f"{pathlib.Path(original).suffix.lstrip('.')} -> {stored}", []).append(values)
    heads = [f"{name} vs ffmpeg" for name, _ in tools] + (["zembo vs before"] if before else [])
    print(f"PSNR (dB, RGB) of the fitted pictures, median (min) per format; ffmpeg: Lanczos to the same size")
    print(f"  {'format':14s} {'n':>3s}  " + "  ".join(f"{h:>20s}" for h in heads))
    for fmt, values in rows.items():
        cells = []
        for column in range(len(heads)):
            col = [v[column] for v in values]
            cells.append(f"{statistics.median(col):12.2f} ({min(col):5.2f})")
        print(f"  {fmt:14s} {len(values):3d}  " + "  ".join(f"{c:>20s}" for c in cells))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool", nargs="?", default=str(ROOT / "build" / "native" / "bin" / "zembo"))
    parser.add_argument("stub", nargs="?", default=str(ROOT / "build" / "windows" / "bin" / "zembo-player.exe"))
    parser.add_argument("runs", nargs="?", type=int, default=5)
    parser.add_argument("before", nargs="?")
    parser.add_argument("--psnr", action="store_true")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--web", action="store_true")
    parser.add_argument("--workers", type=int, default=12)
    parser.add_argument("--cache", default=str(ROOT / "build" / "native" / "bench-photos"))
    args = parser.parse_args()
    tool, stub = pathlib.Path(args.tool).resolve(), pathlib.Path(args.stub).resolve()
    before = pathlib.Path(args.before).resolve() if args.before else None
    folder = photos(pathlib.Path(args.cache).resolve())
    with tempfile.TemporaryDirectory(prefix="zembo-photo-bench-") as scratch:
        work = pathlib.Path(scratch)
        jpegs = [f"q{i:03d}.jpg" for i in range(1, QUESTIONS + 1)]
        quiz = quiz_of(folder, jpegs, work, "photos")
        out = work / "out"
        listed = cases(tool, stub, before, quiz, out, args.keep, args.web, args.workers)
        results = time_cases(listed, args.runs, out, work / "log")
        report(results, args.runs, sum((quiz / j).stat().st_size for j in jpegs), args.workers)
        if args.psnr:
            psnr_table(tool, before, stub, folder, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
