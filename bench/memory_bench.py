"""Player memory benchmark (not a test): the peak working set of the player
under Wine and Xvfb (VmHWM of its Wine process) with the 255-question text
list and the 255-picture quiz of 640 x 480 JPEGs, once the board shows and
after the board is paged to its end (each page painted, so that every picture
has been decoded), against the trivial Win32 program's. Prints medians, min
and max, and the ratios.

    python3 bench/memory_bench.py [WINDOWS_BUILD_DIR] [--runs N] [--before-player STUB]

WINDOWS_BUILD_DIR defaults to build/windows; the script builds the target
startup-bench there and makes the Wine prefixes if needed. --before-player
adds the picture quiz built on another player stub, measured in the same runs.
"""
import argparse
import pathlib
import statistics
import sys

import startup_bench

# label, exe, window class, windows visible when ready, has a board to page
CASES = [
    ("trivial Win32 window", "zembo-trivial", "ZemboTrivial", 0, False),
    ("text list, 255 questions", "bench_text255", "WindowsApp", startup_bench.READY_WINDOWS, True),
    ("pictures, 255 x 640x480 JPEG", "bench_pictures255", "WindowsApp", startup_bench.READY_WINDOWS, True),
]
WAIT_MS = "60000"


def wine_process(launcher: int, exe: pathlib.Path) -> int:
    """The pid of the Wine process running exe, below the launcher's pid:
    the one whose first argument names the exe (the launchers only pass it on)."""
    parents = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                stat = (entry / "stat").read_text()
            except OSError:
                continue
            parents[int(entry.name)] = int(stat.rsplit(")", 1)[1].split()[1])
    for pid in parents:
        ancestor = pid
        while ancestor in parents and ancestor != launcher:
            ancestor = parents[ancestor]
        if ancestor != launcher:
            continue
        try:
            first = (pathlib.Path("/proc") / str(pid) / "cmdline").read_bytes().split(b"\0", 1)[0]
        except OSError:
            continue
        if first.decode(errors="replace").replace("\\", "/").lower().endswith("/" + exe.name.lower()):
            return pid
    raise SystemExit(f"no Wine process of {exe.name} below pid {launcher}")


def peak_kb(pid: int) -> int:
    """VmHWM: the most the process has held resident."""
    for line in (pathlib.Path("/proc") / str(pid) / "status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise SystemExit(f"no VmHWM for pid {pid}")


def measure(session, name: str, window_class: str, visible: int, pages: bool):
    """(peak kB once shown, peak kB after paging or None) of one start."""
    exe = session.exe(name)
    player = session.start_player(exe, session.workdir("run"))
    ready, status = session.probe("tree", "--class", window_class, "--wait", WAIT_MS, "--min-visible", str(visible),
                                  "--ready-only", "--painted")
    if status != 0 or not ready.get("ready"):
        player.kill()
        raise SystemExit(f"{name}: not ready within the probe's wait")
    pid = wine_process(player.process.pid, exe)
    shown, paged = peak_kb(pid), None
    if pages:
        # Paging 255 pictures, each page painted, takes Wine about half a minute.
        scrolled, status = session.probe("scroll-through", "--class", window_class, "--wait", WAIT_MS,
                                         timeout=int(WAIT_MS) / 1000 + 10)
        if status != 0 or scrolled.get("pages", 0) < 1:
            player.kill()
            raise SystemExit(f"{name}: the board did not page to its end ({scrolled})")
        paged = peak_kb(pid)
    session.probe("close", "--class", window_class, "--wait", "5000")
    if player.wait_exit(30) != 0:
        raise SystemExit(f"{name} exited with a failure")
    return shown, paged


def line(label: str, values, trivial) -> str:
    median = statistics.median(values)
    return (f"  {label:48s} {median / 1024:7.1f} MB  ({min(values) / 1024:.1f}, {max(values) / 1024:.1f})"
            f"  x{median / statistics.median(trivial):.2f} of the trivial program")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(startup_bench.ROOT / "build" / "windows"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before-player", type=pathlib.Path)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    startup_bench.prepare(build)
    if args.before_player:
        startup_bench.build_before(build, args.before_player.resolve())
        CASES.append(("pictures, before", "before_pictures255", "WindowsApp", startup_bench.READY_WINDOWS, True))
    import harness

    shown, paged = {}, {}
    with harness.Session("memory_bench") as session:
        for _ in range(args.runs):  # interleaved, like the start-up bench
            for label, name, window_class, visible, pages in CASES:
                at_start, at_end = measure(session, name, window_class, visible, pages)
                shown.setdefault(label, []).append(at_start)
                if at_end is not None:
                    paged.setdefault(label, []).append(at_end)
    trivial = shown[CASES[0][0]]
    print(f"peak working set under Wine (VmHWM of the Wine process), {args.runs} interleaved starts: median (min, max)")
    for label, *_ in CASES:
        print(line(f"{label}, shown", shown[label], trivial))
        if label in paged:
            print(line(f"{label}, paged to the end", paged[label], trivial))
    pictures, text = CASES[2][0], CASES[1][0]
    print(f"  pictures paged / text list paged: x{statistics.median(paged[pictures]) / statistics.median(paged[text]):.2f};"
          f" the pictures' own part: {(statistics.median(paged[pictures]) - statistics.median(paged[text])) / 1024:.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
