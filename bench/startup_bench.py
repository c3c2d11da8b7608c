"""Start-up benchmark (not a test): the player under Wine and Xvfb, from the
process start to the first complete paint of what shows of the board, for
the built-in quiz, a 255-question text list and a 255-question picture quiz
of 640 x 480 JPEGs, against a trivial Win32 program and floors (the same
windows without judging, or with ready bitmaps) in the same run, the cases
interleaved. Times to the millisecond: the probe says when it saw the window
ready by the performance counter, which Wine reads from CLOCK_MONOTONIC_RAW,
the clock the launch is taken by. Prints each case's median, min and max, and
the ratios (of the medians, and the range of the ratios within one run).

    python3 bench/startup_bench.py [WINDOWS_BUILD_DIR] [--runs N] [--before-player STUB]

--before-player adds the two large quizzes built on another player stub (an
earlier build, say), timed in the same run.

WINDOWS_BUILD_DIR defaults to build/windows; the script builds the target
startup-bench there and makes the Wine prefixes if needed.
"""
import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

# Windows visible once the board is shown: header, its 12 controls, version
# label, board. The board builds everything before it is shown.
READY_WINDOWS = 15
PROBE_HEAD_START = 1.5   # seconds for the probe to be polling before the launch (a loaded Wine needs one)
CASES = [  # label, exe, window class, windows visible when ready
    ("trivial Win32 window", "zembo-trivial", "ZemboTrivial", 0),
    ("built-in quiz (7 questions)", "zembo-player", "WindowsApp", READY_WINDOWS),
    ("text list, 255 questions", "bench_text255", "WindowsApp", READY_WINDOWS),
    ("  floor: same windows, no judging", "zembo-floor-no-judge-text255", "WindowsApp", READY_WINDOWS),
    ("pictures, 255 x 640x480 JPEG", "bench_pictures255", "WindowsApp", READY_WINDOWS),
    ("  floor: same windows, ready bitmaps", "zembo-floor-ready-bitmaps-pictures255", "WindowsApp", READY_WINDOWS),
]
# label, against label: the goals' ratios
RATIOS = [
    ("text list, 255 questions", "  floor: same windows, no judging"),
    ("pictures, 255 x 640x480 JPEG", "text list, 255 questions"),
    ("pictures, 255 x 640x480 JPEG", "  floor: same windows, ready bitmaps"),
]


def build_before(build: pathlib.Path, stub: pathlib.Path) -> None:
    """The two large quizzes on the given stub, beside the others in bin/."""
    tool = ROOT / "build" / "native" / "bin" / "zembo"
    for quiz in ("text255", "pictures255"):
        folder = build / "e2e-fixtures" / f"bench_{quiz}"
        subprocess.run([str(tool), "build", str(folder), "-o", str(build / "bin" / f"before_{quiz}.exe"),
                        "--player", str(stub)], check=True, stdout=subprocess.DEVNULL)
    CASES.extend([("text list, before", "before_text255", "WindowsApp", READY_WINDOWS),
                  ("pictures, before", "before_pictures255", "WindowsApp", READY_WINDOWS)])
    RATIOS.extend([("text list, before", "  floor: same windows, no judging"),
                   ("pictures, before", "text list, before")])


def prepare(build: pathlib.Path) -> None:
    subprocess.run(["cmake", "--build", str(build), "--target", "startup-bench"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([str(ROOT / "scripts" / "wine-prefix.sh"), str(build / "wine")], check=True)
    os.environ.update(ZEMBO_WINE_HOME=str(build / "wine"), ZEMBO_ROOT=str(ROOT), ZEMBO_BIN=str(build / "bin"),
                      ZEMBO_ARTIFACTS=str(build / "artifacts"))


def launch_clock_us() -> int:
    """Now, on the clock that Wine's performance counter reads."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) // 1000


def time_start(session, exe, window_class: str, visible: int) -> float:
    """Seconds from launching exe until the probe saw its window (and board) visible and painted."""
    probe_args = ["tree", "--class", window_class, "--wait", "120000", "--min-visible", str(visible), "--ready-only",
                  "--painted"]
    with tempfile.TemporaryFile() as out, open(os.devnull, "wb") as sink:
        probe = subprocess.Popen(session.wine_command(session.exe("zembo-probe"), *probe_args),
                                 env=session.wine_env(timeout=150), stdout=out, stderr=sink)
        time.sleep(PROBE_HEAD_START)
        workdir = session.workdir("run")
        launched = launch_clock_us()
        player = session.start_player(exe, workdir)
        status = probe.wait(timeout=150)
        seen = launch_clock_us()
        out.seek(0)
        text = out.read().decode("latin-1")
    if status != 0:
        player.kill()
        raise SystemExit(f"{exe.name}: not ready within the probe's wait")
    stamps = json.loads(text[text.find("{"):])
    if stamps["watching_us"] > launched:
        player.kill()
        raise SystemExit(f"{exe.name}: the probe began watching after the launch; give it a longer head start")
    if not launched < stamps["ready_us"] < seen:
        player.kill()
        raise SystemExit(f"the probe's counter ({stamps['ready_us']} us) is not on CLOCK_MONOTONIC_RAW "
                         f"({launched}..{seen} us)")
    session.probe("close", "--class", window_class, "--wait", "5000")
    if player.wait_exit(30) != 0:
        raise SystemExit(f"{exe.name} exited with a failure")
    return (stamps["ready_us"] - launched) / 1e6


def ratio_text(times, against) -> str:
    """The ratio of the medians, and its range over the runs (each run's pair)."""
    paired = [a / b for a, b in zip(times, against)]
    return f"x{statistics.median(times) / statistics.median(against):.2f} ({min(paired):.2f}, {max(paired):.2f})"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "windows"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--before-player", type=pathlib.Path)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    prepare(build)
    if args.before_player:
        build_before(build, args.before_player.resolve())
    import harness

    load_before = os.getloadavg()[0]
    with harness.Session("startup_bench") as session:
        # One start of each case to warm the wineserver and the caches; not counted.
        for _, name, window_class, visible in CASES:
            time_start(session, session.exe(name), window_class, visible)
        results = {}
        for _ in range(args.runs):  # interleaved, so drift hits every case alike
            for label, name, window_class, visible in CASES:
                results.setdefault(label, []).append(time_start(session, session.exe(name), window_class, visible))
    trivial = CASES[0][0]
    # Other work on the machine stretches every start unevenly: say how busy it was.
    print(f"load average over a minute: {load_before:.1f} before, {os.getloadavg()[0]:.1f} after")
    print(f"start-up to the first complete paint under Wine (x11 driver, Xvfb), {args.runs} interleaved runs:"
          " median (min, max); ratios of the medians (range of the ratio within one run)")
    for label, *_ in CASES:
        times = results[label]
        print(f"  {label:38s} {statistics.median(times) * 1000:7.1f} ms  ({min(times) * 1000:.1f}, "
              f"{max(times) * 1000:.1f})  {ratio_text(results[label], results[trivial])} of the trivial program")
    for label, against in RATIOS:
        print(f"  {label.strip()} / {against.strip()}: {ratio_text(results[label], results[against])}")
    player = build / "bin" / "zembo-player.exe"
    print(f"stripped player exe: {player.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
