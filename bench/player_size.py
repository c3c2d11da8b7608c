"""Prints the size of the player stub, its sections, what its link map says
each part comes from, and which members of the C++ and thread runtimes it
links (the exception runtime, the demangler, winpthread or the printf engine
there mean a hundred kilobytes or so came back): figures to report, never asserted.

usage: python3 bench/player_size.py [BUILD_DIR]   (default build/windows)"""
import collections
import pathlib
import re
import subprocess
import sys

# One input section of the map: name (maybe on the line before), address, size, file.
SECTION = re.compile(r"^ (\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+) (\S.*)$")


def origin(path):
    """The library or object a section came from, without its folders."""
    if ".ltrans" in path:
        return "the player's own code (one LTO unit)"
    archive = re.match(r"(.*?)\((.*)\)$", path)
    return pathlib.Path(archive.group(1)).name if archive else pathlib.Path(path).name


def by_origin(map_text):
    sizes = collections.Counter()
    memory_map = map_text.split("Linker script and memory map", 1)[-1]
    for line in memory_map.splitlines():
        match = SECTION.match(line)
        if match and not (match.group(1) or "").startswith(".debug"):
            sizes[origin(match.group(3))] += int(match.group(2), 16)
    return sizes


# Archives whose members a lean player should hardly need.
RUNTIME_ARCHIVES = ("libstdc++.a", "libgcc_eh.a", "libpthread.a", "libwinpthread.a", "libmingwex.a")


def runtime_members(map_text):
    """Members of RUNTIME_ARCHIVES that the link took, by archive."""
    taken = map_text.split("Discarded input sections", 1)[0]
    members = collections.defaultdict(set)
    for archive, member in re.findall(r"/(lib[\w+]+\.a)\(([^)]+)\)", taken):
        if archive in RUNTIME_ARCHIVES:
            members[archive].add(member.replace("lib64_libmingwex_a-", ""))
    return members


def sections(exe):
    headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", str(exe)],
                             capture_output=True, text=True, check=True).stdout
    return re.findall(r"^\s*\d+ (\S+)\s+([0-9a-f]+) ", headers, re.MULTILINE)


def main(build):
    exe = build / "bin" / "zembo-player.exe"
    size = exe.stat().st_size
    print(f"{exe}: {size:,} bytes ({size / 1024:.1f} KiB)")
    print("sections: " + ", ".join(f"{name} {int(raw, 16):,}" for name, raw in sections(exe)))
    link_map = build / "src" / "zembo-player.map"
    if link_map.exists():
        text = link_map.read_text(errors="replace")
        print("bytes by origin (link map, before file alignment):")
        for name, total in by_origin(text).most_common(12):
            print(f"  {total:>8,}  {name}")
        print("runtime members linked:")
        for archive, members in sorted(runtime_members(text).items()):
            print(f"  {archive}: {', '.join(sorted(members))}")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/windows"))
