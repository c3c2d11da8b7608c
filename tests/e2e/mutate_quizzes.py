"""The damaged-quiz campaign: the sample quizzes built by the tool, their
PATCH and IMG resources damaged (data bytes, directory entries, sizes and
addresses; never the program's code, dialog templates, icons or cursor), and
each variant started under Wine (null display driver) for a bounded time.
Each start ends as: clean (the board shows), message (French message boxes,
then the board), crash or hang; a board that shows is paged to its end, so
that every picture is painted (and so decoded) once. Any crash or hang
fails the run.

The resource directory itself is damaged too: data-entry offsets past the
resource section, entries leading back up to a directory already met (a
loop), entry counts of 65535. The headers are left alone: an image without
its import directory or its sections crashes inside Windows' loader before
any of the player's code runs (Windows refuses such images), which is no
fault of the player.

    mutate_quizzes.py [--variants N] [--seed S] [--jobs J] [--keep DIR] [--backtraces]

CI runs the named reproducers (the clip ones play their clip) and 50 variants of each sample from a fixed
seed. By hand, run more (--variants 500) and --backtraces, which starts each
failing variant again with winedbg --auto in a private copy of the prefix, to
tell a crash inside Wine's libraries from one of ours. Damaged clips are not
played: one that Wine's media control cannot decode crashes inside it.

Environment (set by ctest): ZEMBO_WINE_HOME, ZEMBO_ROOT, ZEMBO_BIN, ZEMBO_HOST_TOOL.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import harness

SAMPLES = ["capitales", "drapeaux", "devinettes", "mots-couleurs"]
START_BOUND = 25.0   # seconds from start to a shown board, messages included
PLAY_SETTLE = 3.0    # seconds for a played clip's message box to show
PLAY_BUTTON_BASE = 6000
CLOSE_BOUND = 20.0
PROBE_TIMEOUT = 20
SCROLL_WAIT_MS = 15000  # within PROBE_TIMEOUT
# The resource types and numbers, as the code defines them (the JSON the
# native tree writes beside the tool).
CONTRACT = harness.constants()
PATCH, IMG = CONTRACT["patchType"], CONTRACT["imageType"]
DEFINITION, CODES, EXTENSIONS = (CONTRACT["definitionResource"], CONTRACT["rewardCodesResource"],
                                 CONTRACT["extensionsResource"])
FIRST_PICTURE = CONTRACT["questionPictureBase"] + 1
FIRST_REVEAL = CONTRACT["revealPictureBase"]
RT_NAMES = {PATCH, IMG}


def env_path(name):
    value = os.environ.get(name)
    if not value:
        sys.exit(f"mutate_quizzes: {name} is not set: run it through ctest or set it by hand")
    return pathlib.Path(value)


# PE resources ----------------------------------------------------------------

class Entry:
    """A PATCH or IMG resource: where its directory entries and data live in the file."""

    def __init__(self, type_name, ident, names_at, name_entry_at, lang_entry_at, data_entry_at, rva, size, data_at):
        self.type_name, self.ident = type_name, ident
        self.names_at = names_at  # the type's directory of resources
        self.name_entry_at, self.lang_entry_at, self.data_entry_at = name_entry_at, lang_entry_at, data_entry_at
        self.rva, self.size, self.data_at = rva, size, data_at

    def __repr__(self):
        return f"{self.type_name} {self.ident}"


class Image:
    def __init__(self, data: bytes):
        self.data = bytearray(data)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        sections = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        self.size_of_image = struct.unpack_from("<I", data, optional + 56)[0]
        rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((va, max(vsize, rawsize), raw))
        self.rsrc_rva = rsrc_rva
        self.rsrc_at = self.offset(rsrc_rva)
        self.entries = []
        self._walk()

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        return None

    def _entries(self, directory_at):
        named, numbered = struct.unpack_from("<HH", self.data, directory_at + 12)
        for i in range(named + numbered):
            at = directory_at + 16 + 8 * i
            name, target = struct.unpack_from("<II", self.data, at)
            yield at, name, target

    def _name(self, name):
        if name & 0x80000000:
            at = self.rsrc_at + (name & 0x7FFFFFFF)
            length = struct.unpack_from("<H", self.data, at)[0]
            return self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
        return name

    def _walk(self):
        for _, type_name, type_target in self._entries(self.rsrc_at):
            kind = self._name(type_name)
            if kind not in RT_NAMES:
                continue
            names_at = self.rsrc_at + (type_target & 0x7FFFFFFF)
            for name_at, ident, name_target in self._entries(names_at):
                for lang_at, _lang, data_offset in self._entries(self.rsrc_at + (name_target & 0x7FFFFFFF)):
                    data_entry = self.rsrc_at + data_offset
                    rva, size = struct.unpack_from("<II", self.data, data_entry)
                    self.entries.append(Entry(kind, self._name(ident), names_at, name_at, lang_at, data_entry, rva,
                                              size, self.offset(rva)))


# Mutations -------------------------------------------------------------------

def put32(image, at, value):
    struct.pack_into("<I", image.data, at, value & 0xFFFFFFFF)


def flip_bits(rng, image, entry):
    count = rng.choice([1, 1, 2, 4, 8, 32])
    for _ in range(count):
        at = entry.data_at + rng.randrange(entry.size)
        image.data[at] ^= 1 << rng.randrange(8)
    return f"{count} bit flips in {entry}"


def overwrite_span(rng, image, entry):
    start = rng.randrange(entry.size)
    length = min(entry.size - start, rng.choice([1, 4, 16, 64, 512]))
    fill = rng.choice(["zeros", "ones", "random"])
    for i in range(length):
        image.data[entry.data_at + start + i] = 0 if fill == "zeros" else 0xFF if fill == "ones" else rng.randrange(256)
    return f"{length} bytes of {fill} at {start} of {entry}"


def header_field(rng, image, entry):
    """Damages the first bytes, where the picture headers and the codec's first codes are."""
    at = rng.randrange(min(entry.size, 64) // 4 * 4 or 1)
    value = rng.choice([0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000, rng.randrange(1 << 32)])
    if at + 4 <= entry.size:
        put32(image, entry.data_at + at, value)
    return f"{entry} bytes {at}..{at + 3} = {value:#x}"


def entry_size(rng, image, entry):
    value = rng.choice([0, 1, entry.size // 2, entry.size + 1, entry.size + 4096, 0x100000, 0x7FFFFFFF,
                        0xFFFFFFFF, rng.randrange(1 << 32)])
    put32(image, entry.data_entry_at + 4, value)
    return f"{entry} size {value:#x}"


def entry_address(rng, image, entry):
    value = rng.choice([0, 0x10, image.size_of_image, image.size_of_image - 8, image.size_of_image + 0x10000,
                        0x7FFFFFF0, 0xFFFFFFF0, rng.randrange(image.size_of_image)])
    put32(image, entry.data_entry_at, value)
    return f"{entry} data address {value:#x}"


def entry_pointer(rng, image, entry):
    """The language entry points at another place of the resource section."""
    value = rng.randrange(image.rsrc_size - 16) & ~3
    put32(image, entry.lang_entry_at + 4, value)
    return f"{entry} data entry moved to {value:#x} of the resource section"


def entry_number(rng, image, entry):
    value = rng.choice([DEFINITION, CODES, EXTENSIONS, FIRST_PICTURE, FIRST_PICTURE + 1, FIRST_REVEAL, 0, 0xFFFF])
    put32(image, entry.name_entry_at, value)
    return f"{entry} renumbered {value}"


def hand_made_definition(rng, image, entry, tool, work):
    """PATCH 104 decoded, damaged in its plain bytes, encoded again in place when it fits."""
    if entry.type_name != PATCH or entry.ident != DEFINITION:
        return flip_bits(rng, image, entry)
    block = work / f"d{rng.randrange(1 << 30)}"
    block.write_bytes(bytes(image.data[entry.data_at:entry.data_at + entry.size]))
    plain = subprocess.run([str(tool), "lzw", "decode", str(block), "-"], capture_output=True, timeout=30).stdout
    if not plain:
        return flip_bits(rng, image, entry)
    plain = bytearray(plain)
    change = rng.choice(["kind", "count", "answers", "reveal", "cut", "bars", "bytes"])
    if change == "kind":
        plain[1] = rng.choice([0, 5, 0xFF])
    elif change == "count":
        plain[2] = rng.choice([0, 1, 99, 100, 101, 255])
    elif change == "answers":
        plain[3] = rng.choice([0, 3, 0xFF])
    elif change == "cut":
        plain = plain[:rng.randrange(len(plain))]
    elif change == "bars":
        plain = plain.replace(b"|", b"", rng.randrange(1, 4))
    elif change == "reveal":
        plain[-4] = rng.choice([1, 3, 4, 0xFF])
    else:
        for _ in range(rng.randrange(1, 8)):
            plain[rng.randrange(len(plain))] = rng.randrange(256)
    block.write_bytes(bytes(plain))
    encoded = subprocess.run([str(tool), "lzw", "encode", str(block), "-"], capture_output=True, timeout=30).stdout
    block.unlink()
    if not encoded or len(encoded) > entry.size:
        return flip_bits(rng, image, entry)
    image.data[entry.data_at:entry.data_at + len(encoded)] = encoded
    put32(image, entry.data_entry_at + 4, len(encoded))
    return f"hand-made definition ({change})"


def put16(image, at, value):
    struct.pack_into("<H", image.data, at, value & 0xFFFF)


SUBDIRECTORY = 0x80000000


def data_entry_past_section(rng, image, entry):
    """The language entry's data-entry offset lies past the resource section."""
    value = rng.choice([0x7FFFFFFF, image.rsrc_size + 0x10B64, image.rsrc_size + 0x2172C, image.rsrc_size,
                        image.rsrc_size - 8])
    put32(image, entry.lang_entry_at + 4, value)
    return f"{entry} data entry at {value:#x} of a {image.rsrc_size:#x}-byte section"


def directory_loop(rng, image, entry):
    """An entry leads back up: to the root, to its own directory, or a language to itself."""
    root, own = 0, entry.names_at - image.rsrc_at
    language = entry.lang_entry_at - 16 - image.rsrc_at
    at, value, what = rng.choice([(entry.name_entry_at + 4, root, "resource entry to the root"),
                                  (entry.name_entry_at + 4, own, "resource entry to its own directory"),
                                  (entry.lang_entry_at + 4, language, "language entry to its directory"),
                                  (entry.lang_entry_at + 4, root, "language entry to the root")])
    put32(image, at, SUBDIRECTORY | value)
    return f"{entry}: {what}"


def directory_count(rng, image, entry):
    """A directory on the way claims 65535 entries (not the root: the dialog
    templates are found through it by the system)."""
    directory, what = rng.choice([(entry.names_at, f"{entry.type_name}'s resources"),
                                  (entry.lang_entry_at - 16, f"{entry}'s languages")])
    put16(image, directory + rng.choice([12, 14]), 0xFFFF)
    return f"65535 entries in {what}"


DATA_MUTATIONS = [flip_bits, overwrite_span, header_field]
ENTRY_MUTATIONS = [entry_size, entry_address, entry_pointer, entry_number, data_entry_past_section, directory_loop,
                   directory_count]


def clip(entry, sample):
    return entry.type_name == IMG and sample in ("devinettes", "mots-couleurs")


def mutate(rng, original: bytes, sample, tool, work):
    image = Image(original)
    changes = []
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        entry = rng.choice(image.entries)
        kinds = list(ENTRY_MUTATIONS)
        # Clip bytes are read only when played, which the campaign does not do.
        if entry.size > 0 and entry.data_at is not None and not clip(entry, sample):
            kinds += DATA_MUTATIONS * 2 + [hand_made_definition]
        mutation = rng.choice(kinds)
        if mutation is hand_made_definition:
            changes.append(mutation(rng, image, entry, tool, work))
        else:
            changes.append(mutation(rng, image, entry))
    return bytes(image.data), "; ".join(changes)


# What a resource that cannot be loaded shows: (type, PATCH number or whether it is an audio clip).
EXPECTED = {(PATCH, DEFINITION): "Erreur dans le d\xe9cryptage des reponses", (PATCH, CODES): "Erreur dans le d\xe9cryptage des codes",
            (IMG, True): "Impossible de charger le fichier audio."}


def reproducers(original: bytes, sample):
    """The faults found by hand: (name, bytes, clip to play or None, the messages expected)."""
    out = []
    image = Image(original)
    past_image = [("size-0x100000", 4, 0x100000), ("size-0x7FFFFFFF", 4, 0x7FFFFFFF),
                  ("address-past-image", 0, image.size_of_image + 0x1000)]
    for entry in image.entries:
        name = f"{entry.type_name}{entry.ident}"
        # Video clips are not played: under the null display driver Wine's control crashes on any play.
        picture = entry.type_name == IMG and not clip(entry, sample)
        audio = entry.type_name == IMG and sample == "devinettes"
        if entry.type_name == PATCH or (entry.ident == FIRST_PICTURE and (picture or audio)):
            for label, at, value in past_image:
                damaged = Image(original)
                put32(damaged, entry.data_entry_at + at, value)
                key = (PATCH, entry.ident) if entry.type_name == PATCH else (IMG, audio)
                out.append((f"{name}-{label}", bytes(damaged.data), 1 if audio else None,
                            [EXPECTED[key]] if key in EXPECTED else []))
        if entry.type_name == PATCH or (entry.ident == FIRST_PICTURE and (picture or audio)):
            # The directory on the way: what crashed the system's lookup before the window showed.
            key = (PATCH, entry.ident) if entry.type_name == PATCH else (IMG, audio)
            for label, at, value, width in [("data-entry-0x7FFFFFFF", entry.lang_entry_at + 4, 0x7FFFFFFF, 4),
                                            ("data-entry-0x10b64-past", entry.lang_entry_at + 4,
                                             image.rsrc_size + 0x10B64, 4),
                                            ("loop-to-root", entry.name_entry_at + 4, SUBDIRECTORY, 4),
                                            ("ids-65535", entry.names_at + 14, 0xFFFF, 2)]:
                damaged = Image(original)
                (put32 if width == 4 else put16)(damaged, at, value)
                # 65535 ids damage the whole type: for PATCH, the definition first.
                shown = (PATCH, DEFINITION) if label == "ids-65535" and entry.type_name == PATCH else key
                out.append((f"{name}-{label}", bytes(damaged.data), 1 if audio else None,
                            [EXPECTED[shown]] if shown in EXPECTED else []))
        if picture and entry.data_at is not None and bytes(image.data[entry.data_at:entry.data_at + 2]) == b"BM":
            for value in (0x7FFFFFFF, 0xFFFFFFFF):
                damaged = Image(original)
                put32(damaged, entry.data_at + 14, value)
                out.append((f"{name}-bmp-info-size-{value:#x}", bytes(damaged.data), None, []))
    if sample == "devinettes":
        out.append(("undamaged, clip 1 played", original, 1, []))
    return out


# Running ---------------------------------------------------------------------

class Runner:
    def __init__(self, wine_home, root, bin_dir):
        self.root, self.bin = root, bin_dir
        self.env = dict(os.environ, ZEMBO_WINE_HOME=str(wine_home), ZEMBO_WINE_DRIVER="null",
                        ZEMBO_WINE_TIMEOUT=str(int(START_BOUND + CLOSE_BOUND + 30)))

    def wine(self, exe, *args):
        return [str(self.root / "scripts" / "wine-run.sh"), str(exe), *map(str, args)]

    def probe(self, exe_name, *args):
        with tempfile.TemporaryFile() as out:
            try:
                subprocess.run(self.wine(self.bin / "zembo-probe.exe", *args, "--exe", exe_name), env=self.env,
                               stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                               timeout=PROBE_TIMEOUT)
            except subprocess.TimeoutExpired:
                return {}
            out.seek(0)
            text = out.read().decode("latin-1")
        start = text.find("{")
        try:
            return json.loads(text[start:]) if start >= 0 else {}
        except json.JSONDecodeError:
            return {}

    def message_box(self, exe_name, messages):
        """Records and dismisses the player's message box, if one shows; whether one did."""
        boxes = self.probe(exe_name, "boxes").get("boxes", [])
        if not boxes:
            return False
        texts = [c["text"] for c in boxes[0].get("controls", []) if c.get("class") == "Static" and c["text"]]
        messages.append(bytes(ord(ch) for ch in " / ".join(texts)).decode("cp1252", "replace"))
        self.probe(exe_name, "press-ok")
        time.sleep(0.3)
        return True

    def run(self, exe: pathlib.Path, log: pathlib.Path, play=None):
        """(outcome, messages, detail) of one start of exe in its own folder,
        with clip `play` played once the board shows."""
        workdir = exe.parent
        messages = []
        with open(log, "wb") as err:
            process = subprocess.Popen(self.wine(exe), cwd=workdir, env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        deadline = time.monotonic() + START_BOUND
        try:
            while time.monotonic() < deadline:
                if process.poll() is not None:
                    return "crash", messages, f"exited with {process.returncode} before its board showed"
                if self.message_box(exe.name, messages):
                    continue
                if self.probe(exe.name, "tree", "--min-visible", "1", "--ready-only").get("ready"):
                    # Pictures are decoded when first painted: show every one.
                    scrolled = self.probe(exe.name, "scroll-through", "--wait", str(SCROLL_WAIT_MS))
                    if process.poll() is not None:
                        return "crash", messages, f"exited with {process.returncode} while its board scrolled"
                    if not scrolled.get("painted") and not self.message_box(exe.name, messages):
                        return "hang", messages, "its board did not paint while scrolled to its end"
                    if play is not None:
                        if not self.probe(exe.name, "click", "--id", str(PLAY_BUTTON_BASE + play)).get("clicked"):
                            return "hang", messages, f"no play button {play}"
                        settle = time.monotonic() + PLAY_SETTLE
                        while time.monotonic() < settle and not self.message_box(exe.name, messages):
                            if process.poll() is not None:
                                return "crash", messages, f"exited with {process.returncode} playing clip {play}"
                            time.sleep(0.2)
                    self.probe(exe.name, "close")
                    # Closing may say that the sheet is kept (a quiz that could not be loaded).
                    closing = time.monotonic() + CLOSE_BOUND
                    while process.poll() is None and time.monotonic() < closing:
                        if not self.message_box(exe.name, messages):
                            time.sleep(0.2)
                    try:
                        status = process.wait(timeout=1)
                    except subprocess.TimeoutExpired:
                        return "hang", messages, "did not close"
                    if status != 0:
                        return "crash", messages, f"exited with {status} on closing"
                    return ("message" if messages else "clean"), messages, ""
                time.sleep(0.2)
            return "hang", messages, f"no board within {START_BOUND:.0f} s"
        finally:
            if process.poll() is None:
                os.killpg(process.pid, 9)
                process.wait(timeout=10)


def build_samples(tool, root, bin_dir, out):
    exes = {}
    for name in SAMPLES:
        exe = out / f"{name}.exe"
        subprocess.run([str(tool), "build", str(root / "examples" / name), "-o", str(exe), "--player",
                        str(bin_dir / "zembo-player.exe")], check=True, capture_output=True, timeout=120)
        exes[name] = exe.read_bytes()
    return exes


def backtrace_env(wine_home, scratch):
    """A copy of the null prefix whose crash handler writes winedbg's backtrace
    to a file; the environment to run in it and that file."""
    prefix = scratch / "winedbg-prefix"
    shutil.copytree(wine_home / "null", prefix, symlinks=True)
    env = dict(os.environ, WINEPREFIX=str(prefix), HOME=str(wine_home / "home"), WINEDEBUG="-all")
    env.pop("DISPLAY", None)
    trace = scratch / "backtrace.txt"
    windows_trace = "Z:" + str(trace).replace("/", "\\")
    # AeDebug runs its command without a shell; cmd gives winedbg's output a file.
    debugger = rf"cmd /c C:\windows\system32\winedbg.exe --auto %ld %ld >> {windows_trace} 2>&1"
    for key, name, value in [(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug", "Debugger", debugger),
                             (r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", "0")]:
        kind = ["/t", "REG_DWORD"] if name == "ShowCrashDialog" else []
        subprocess.run(["setarch", "-R", "wine", "reg", "add", key, "/v", name, *kind, "/d", value, "/f"], env=env,
                       capture_output=True, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    return env, trace


def backtrace(env, trace, exe):
    """winedbg's account of one crash: the exception, the frames, the modules."""
    trace.write_text("")
    try:
        subprocess.run(["timeout", "-k", "5", "60", "setarch", "-R", "wine", str(exe)], cwd=exe.parent, env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=90)
    except subprocess.TimeoutExpired:
        return "(it did not end)"
    for _ in range(50):  # winedbg may still be writing
        text = trace.read_text(errors="replace")
        if "Modules:" in text or "Threads:" in text:
            break
        time.sleep(0.2)
    lines = text.splitlines()
    keep = [l for l in lines if l.startswith("Unhandled exception")]
    if "Backtrace:" in lines:
        start = lines.index("Backtrace:")
        end = next((i for i in range(start, len(lines)) if lines[i].startswith("Modules:")), len(lines))
        keep += lines[start:end]
    return "\n".join(keep) or "(no backtrace: it did not crash this time)"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--variants", type=int, default=50, help="random variants of each sample (default 50)")
    parser.add_argument("--seed", type=int, default=11, help="seed of the variants (default 11)")
    parser.add_argument("--jobs", type=int, default=4, help="variants run at once (default 4)")
    parser.add_argument("--keep", type=pathlib.Path, help="folder to keep every crashing or hanging variant in")
    parser.add_argument("--backtraces", action="store_true", help="run each failure again under winedbg --auto")
    parser.add_argument("--samples", default=",".join(SAMPLES), help="comma-separated sample names")
    args = parser.parse_args()

    wine_home, root, bin_dir = env_path("ZEMBO_WINE_HOME"), env_path("ZEMBO_ROOT"), env_path("ZEMBO_BIN")
    tool = env_path("ZEMBO_HOST_TOOL")
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="zembo-mutate-"))
    try:
        originals = build_samples(tool, root, bin_dir, scratch)
        jobs = []  # (sample, label, bytes, clip to play)
        expected = {}  # (sample, label) of a reproducer: the messages it must show
        rng = random.Random(args.seed)
        for sample in args.samples.split(","):
            original = originals[sample]
            jobs.append((sample, "undamaged", original, None))
            for label, data, play, messages in reproducers(original, sample):
                expected[sample, label] = messages
                jobs.append((sample, label, data, play))
            for i in range(args.variants):
                data, what = mutate(rng, original, sample, tool, scratch)
                jobs.append((sample, f"v{i:04d}: {what}", data, None))

        runner = Runner(wine_home, root, bin_dir)
        # The probe tells players apart by their file names, also across campaigns run side by side.
        tag = f"z{os.getpid() % 100000:05d}"

        def one(index_job):
            index, (sample, label, data, play) = index_job
            folder = scratch / f"run{index:05d}"
            folder.mkdir()
            exe = folder / f"{tag}-{index:05d}.exe"
            exe.write_bytes(data)
            outcome, messages, detail = runner.run(exe, folder / "wine.log", play)
            if outcome in ("crash", "hang"):
                # Ours fail every time; a start that Wine itself fails now and then (seen
                # once in 1,639 under load, exit status 1) passes the second time.
                shutil.copy(folder / "wine.log", folder / "first-wine.log")
                again = runner.run(exe, folder / "wine.log", play)
                if again[0] not in ("crash", "hang"):
                    print(f"{sample:14} flaky    {label}: {outcome} ({detail}), then {again[0]}", flush=True)
                    outcome, messages, detail = again
            return index, sample, label, outcome, messages, detail

        results = []
        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for result in pool.map(one, enumerate(jobs)):
                results.append(result)
                index, sample, label, outcome, messages, detail = result
                if outcome in ("crash", "hang") or label == "undamaged" or not label.startswith("v"):
                    shown = f" [{' | '.join(messages)}]" if messages else ""
                    print(f"{sample:14} {outcome:8} {label}{shown} {detail}", flush=True)

        print(f"\n{len(results)} starts in {time.monotonic() - started:.0f} s (seed {args.seed}, "
              f"{args.variants} variants a sample)")
        print(f"{'sample':14} {'clean':>6} {'message':>8} {'crash':>6} {'hang':>6}")
        for sample in args.samples.split(","):
            counts = {k: sum(1 for r in results if r[1] == sample and r[3] == k) for k in ("clean", "message", "crash", "hang")}
            print(f"{sample:14} {counts['clean']:6} {counts['message']:8} {counts['crash']:6} {counts['hang']:6}")

        # A named reproducer must also show exactly its messages; a picture, none.
        wrong = [r for r in results if (r[1], r[2]) in expected and r[3] in ("clean", "message")
                 and r[4] != expected[r[1], r[2]]]
        for r in wrong:
            print(f"{r[1]:14} WRONG    {r[2]}: showed {r[4]}, expected {expected[r[1], r[2]]}")
        failures = [r for r in results if r[3] in ("crash", "hang")]
        if args.keep and failures:
            args.keep.mkdir(parents=True, exist_ok=True)
            for index, sample, label, outcome, _, detail in failures:
                shutil.copy(scratch / f"run{index:05d}" / f"{tag}-{index:05d}.exe", args.keep / f"{sample}-{index:05d}.exe")
                shutil.copy(scratch / f"run{index:05d}" / "wine.log", args.keep / f"{sample}-{index:05d}.log")
                (args.keep / f"{sample}-{index:05d}.txt").write_text(f"{outcome}: {label}; {detail}\n")
        if args.backtraces and failures:
            env, trace = backtrace_env(wine_home, scratch)
            for index, sample, label, *_ in failures:
                exe = scratch / f"run{index:05d}" / f"{tag}-{index:05d}.exe"
                print(f"\n=== {sample} {label}\n{backtrace(env, trace, exe)}", flush=True)
            subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        return 1 if failures or wrong else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
