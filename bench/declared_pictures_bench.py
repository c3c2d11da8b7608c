"""Declared-size benchmark (not a test): a picture quiz of 255 small files
that declare 16384 x 4096 pictures (1 KB run-length BMPs, or baseline JPEGs
of a few hundred bytes), kept as given, against the same quiz of ordinary
pictures (260 x 195 JPEGs, as the tool fits them). For each: the start-up
to the first complete paint under Wine and Xvfb and the player's peak
memory (the resident high-water mark of its process at that paint), median
of several runs, and their ratios to the ordinary quiz; the goal is 2 x.

    python3 bench/declared_pictures_bench.py [WINDOWS_BUILD_DIR] [--runs N]

The quizzes are made in WINDOWS_BUILD_DIR/bench-declared (default build/windows).
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

QUESTIONS = 255
DECLARED = (16384, 4096)
READY_WINDOWS = 15  # header, its 12 controls, version label, board (startup_bench.py)
PROBE_HEAD_START = 0.5
GOAL = 2.0
CASES = [  # label, picture kind, picture file extension
    ("ordinary: 255 x 260x195 JPEG", "ordinary", "jpg"),
    ("255 run-length BMPs declaring 16384 x 4096", "bmp", "bmp"),
    ("255 baseline JPEGs declaring 16384 x 4096", "jpeg", "jpg"),
]


def make_quiz(folder: pathlib.Path, kind: str, extension: str, tool: pathlib.Path, stub: pathlib.Path) -> pathlib.Path:
    folder.mkdir(parents=True, exist_ok=True)
    picture = folder / f"picture.{extension}"
    if kind == "ordinary":
        subprocess.run(["/usr/bin/convert", "-size", "260x195", "gradient:red-blue", "-interlace", "none",
                        str(picture)], check=True)
    else:
        subprocess.run([sys.executable, str(ROOT / "tests" / "win32" / "declared_size.py"), kind,
                        str(DECLARED[0]), str(DECLARED[1]), str(picture)], check=True)
    lines = [f'title = "Banc {kind}"', 'author = "Banc"', 'kind = "pictures"', 'codes = ["B"]']
    for n in range(1, QUESTIONS + 1):
        name = f"q{n:03d}.{extension}"
        (folder / name).write_bytes(picture.read_bytes())
        lines += ["", "[[question]]", f'answers = ["image {n}"]', f'picture = "{name}"']
    picture.unlink()
    (folder / "quiz.toml").write_text("\n".join(lines) + "\n", encoding="utf-8")
    exe = folder.parent / f"declared_{kind}.exe"
    # The tool warns of every such picture kept as given: that is the point here.
    subprocess.run([str(tool), "build", str(folder), "-o", str(exe), "--player", str(stub), "--keep-pictures"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return exe


def player_peak_kib(exe_name: str) -> int:
    """The resident high-water mark of the Wine process running exe_name."""
    peak = 0
    for status in pathlib.Path("/proc").glob("[0-9]*/status"):
        try:
            cmdline = (status.parent / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            if exe_name not in cmdline or "wine-run" in cmdline or "timeout" in cmdline.split(" ")[0]:
                continue
            for line in status.read_text().splitlines():
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]))
        except OSError:
            continue
    return peak


def start_once(session, exe: pathlib.Path):
    """(seconds to the first complete paint, peak KiB) of one start."""
    probe_args = ["tree", "--class", "WindowsApp", "--wait", "600000", "--min-visible", str(READY_WINDOWS),
                  "--ready-only", "--painted"]
    with open(os.devnull, "wb") as sink:
        probe = subprocess.Popen(session.wine_command(session.exe("zembo-probe"), *probe_args),
                                 env=session.wine_env(timeout=700), stdout=sink, stderr=sink)
        time.sleep(PROBE_HEAD_START)
        started = time.monotonic()
        player = session.start_player(exe, session.workdir("run"))
        status = probe.wait(timeout=700)
        elapsed = time.monotonic() - started
    peak = player_peak_kib(exe.name)
    if status != 0:
        player.kill()
        raise SystemExit(f"{exe.name}: not ready within the probe's wait")
    session.probe("close", "--class", "WindowsApp", "--wait", "5000")
    if player.wait_exit(60) != 0:
        raise SystemExit(f"{exe.name} exited with a failure")
    return elapsed, peak


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "windows"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    subprocess.run(["cmake", "--build", str(build), "--target", "zembo-player", "zembo-probe"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([str(ROOT / "scripts" / "wine-prefix.sh"), str(build / "wine")], check=True)
    os.environ.update(ZEMBO_WINE_HOME=str(build / "wine"), ZEMBO_ROOT=str(ROOT), ZEMBO_BIN=str(build / "bin"),
                      ZEMBO_ARTIFACTS=str(build / "artifacts"))
    tool = ROOT / "build" / "native" / "bin" / "zembo"
    stub = build / "bin" / "zembo-player.exe"
    exes = {label: make_quiz(build / "bench-declared" / kind, kind, extension, tool, stub)
            for label, kind, extension in CASES}
    import harness

    with harness.Session("declared_pictures_bench") as session:
        start_once(session, exes[CASES[0][0]])  # warms the wineserver and the caches; not counted
        times, peaks = {}, {}
        for _ in range(args.runs):  # interleaved, so drift hits every case alike
            for label, *_ in CASES:
                elapsed, peak = start_once(session, exes[label])
                times.setdefault(label, []).append(elapsed)
                peaks.setdefault(label, []).append(peak)
    ordinary = CASES[0][0]
    base_time, base_peak = statistics.median(times[ordinary]), statistics.median(peaks[ordinary])
    print(f"start-up to the first complete paint and peak memory under Wine (Xvfb), median of {args.runs} runs")
    within = True
    for label, *_ in CASES:
        t, m = statistics.median(times[label]), statistics.median(peaks[label])
        ratio_t, ratio_m = t / base_time, m / base_peak
        within = within and ratio_t <= GOAL and ratio_m <= GOAL
        print(f"  {label:44s} {t * 1000:7.0f} ms  x{ratio_t:.2f}   {m / 1024:6.1f} MiB  x{ratio_m:.2f}")
    print(f"within {GOAL:.0f} x of the ordinary quiz: {'yes' if within else 'NO'}")
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
