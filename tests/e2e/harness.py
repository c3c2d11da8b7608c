"""End-to-end harness: the real player under Wine on a private Xvfb display,
read from outside by zembo-probe, driven by real X input (xdotool), seen in
screenshots. Standard library only.

    with Session("player_window") as s:
        p = s.start_player(s.exe("quiz_text30"), s.workdir("first-run"))
        tree = p.wait_ready(boxes=30)        # probe until the board is shown
        p.type_text("Paris"); p.key("Return")
        assert p.tree().text(5001) == "BRAVO"
        shot = p.screenshot("after-paris")   # PNG in ZEMBO_ARTIFACTS/<session>/
        assert p.close() == 0                # Alt+F4, then the exit code

The probe's own modes (tree, boxes, press-ok, close, post) are in probe.cpp; a
Tree gives controls by id (one, all, board_control, header_control),
boxes(), verdicts(), score(), code() and focus.

Environment (set by zembo_add_e2e_test): ZEMBO_WINE_HOME, ZEMBO_ROOT,
ZEMBO_BIN, ZEMBO_HOST_TOOL, ZEMBO_ARTIFACTS. Texts from the probe come back
as Python str decoded from Windows-1252. Box numbering and colours come from
constants() (box_id, verdict_id), never typed here.
"""
import functools
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import platform_limits  # noqa: E402  (tests/platform_limits.py, beside the list it reads)

SCREEN = "1024x768x24"
PLAYER_CLASS = "WindowsApp"
START_TIMEOUT = 60.0     # first start of a cold prefix can take a while
EXIT_TIMEOUT = 20.0
PROBE_TIMEOUT = 30.0
KEY_DELAY_MS = 30        # xdotool's delay between keys; Wine drops none at this pace
SETTLE = 0.25            # seconds for posted messages and repaints to land
SCROLL_ARROW = 17        # width of a scroll bar arrow button under Wine's default metrics
CAPTION_GRIP = 10        # from a window's top to a point on its caption
MINIMISE_FROM_RIGHT = 48  # from a window's right edge to its minimise button
WM_MOUSEWHEEL, WM_MOUSEHWHEEL = 0x020A, 0x020E


class HarnessError(AssertionError):
    pass


def env_path(name: str) -> pathlib.Path:
    value = os.environ.get(name)
    if not value:
        raise HarnessError(f"{name} is not set: run the end-to-end tests through ctest")
    return pathlib.Path(value)


@functools.cache
def constants() -> dict:
    """The numbering, limits and colours both players take from the code: the
    JSON the native tree writes beside the tool (ZEMBO_HOST_TOOL). Colours are
    (red, green, blue) tuples."""
    path = env_path("ZEMBO_HOST_TOOL").with_name("zembo-constants.json")
    if not path.exists():
        raise HarnessError(f"{path} is missing: build the native tree")
    values = json.loads(path.read_text(encoding="utf-8"))
    values["colours"] = {name: tuple(rgb) for name, rgb in values["colours"].items()}
    return values


def box_id(k: int) -> int:
    """Answer box k's control id (k from 1)."""
    return constants()["answerBoxBase"] + k


def verdict_id(k: int) -> int:
    """The verdict label of answer box k."""
    return constants()["verdictLabelBase"] + k


def explanation_id(i: int) -> int:
    """Question i's explanation label (i from 1)."""
    return constants()["explanationBase"] + i


def _box_number(control_id: int, base: int):
    """k when control_id is base + k for a box the format allows, else None."""
    k = control_id - base
    c = constants()
    return k if 1 <= k <= c["maxQuestions"] * c["maxAnswersPerQuestion"] else None


def ansi_text(probe_text: str) -> str:
    """The probe sends each Windows-1252 byte as the code point of its value."""
    return probe_text.encode("latin-1").decode("cp1252", errors="replace")


def near(colour, target, tolerance=40) -> bool:
    """Colours equal within a tolerance per channel (JPEG pictures are not exact)."""
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


class Window:
    """One window as the probe saw it."""

    def __init__(self, record: dict):
        self.hwnd = record["hwnd"]
        self.parent = record["parent"]
        self.id = record["id"]
        self.cls = record["class"]
        self.text = ansi_text(record["text"])
        self.style = record["style"]
        self.rect = tuple(record["rect"])          # screen: left, top, right, bottom
        self.in_parent = tuple(record["inParent"])  # parent's client coordinates
        self.client = tuple(record["client"])      # client area in screen coordinates
        self.visible = record["visible"]

    @property
    def size(self):
        return (self.rect[2] - self.rect[0], self.rect[3] - self.rect[1])

    @property
    def place(self):
        """(x, y, width, height) in the parent's client coordinates."""
        x, y, r, b = self.in_parent
        return (x, y, r - x, b - y)

    @property
    def centre(self):
        return ((self.rect[0] + self.rect[2]) // 2, (self.rect[1] + self.rect[3]) // 2)

    def __repr__(self):
        return f"<{self.cls} id={self.id} {self.text!r} at {self.place}>"


class Tree:
    """The player's top-level window and every window below it."""

    def __init__(self, data: dict):
        self.top = Window(data["top"]) if data.get("top") else None
        self.windows = [Window(w) for w in data.get("windows", [])]
        self.focus_hwnd = data.get("focus")
        self.active_hwnd = data.get("active")

    @property
    def focus(self):
        """The window with the player's keyboard focus, or None."""
        for w in self.windows + ([self.top] if self.top else []):
            if w.hwnd == self.focus_hwnd:
                return w
        return None

    def children_of(self, parent: Window):
        return [w for w in self.windows if w.parent == parent.hwnd]

    @property
    def board(self):
        return self._dialog(self._has_board_controls)

    @property
    def header(self):
        return self._dialog(lambda d: any(w.id == 32 for w in self.children_of(d)))

    def _has_board_controls(self, dialog):
        return not any(w.id == 32 for w in self.children_of(dialog))

    def _dialog(self, test):
        dialogs = [w for w in self.windows if w.cls == "#32770" and self.top and w.parent == self.top.hwnd]
        for d in dialogs:
            if test(d):
                return d
        return None

    def all(self, control_id: int, parent: Window | None = None):
        return [w for w in self.windows
                if w.id == control_id and (parent is None or w.parent == parent.hwnd)]

    def one(self, control_id: int, parent: Window | None = None) -> Window:
        found = self.all(control_id, parent)
        if len(found) != 1:
            raise HarnessError(f"expected one control {control_id}, found {len(found)}: {found}")
        return found[0]

    def text(self, control_id: int) -> str:
        return self.one(control_id).text

    def board_control(self, control_id: int) -> Window:
        return self.one(control_id, self.board)

    def header_control(self, control_id: int) -> Window:
        return self.one(control_id, self.header)

    def boxes(self):
        board = self.board
        base = constants()["answerBoxBase"]
        return sorted((w for w in self.windows if board and w.parent == board.hwnd and _box_number(w.id, base)),
                      key=lambda w: w.id)

    def verdicts(self):
        board = self.board
        base = constants()["verdictLabelBase"]
        return {w.id - base: w.text for w in self.windows
                if board and w.parent == board.hwnd and _box_number(w.id, base)}

    def score(self) -> str:
        return self.header_control(32).text

    def code(self) -> str:
        return self.header_control(30).text


class Screenshot:
    """A PNG of the whole display, kept in the artifacts; pixels on demand."""

    def __init__(self, path: pathlib.Path):
        self.path = path
        self._pixels = None

    def _load(self):
        ppm = subprocess.run(["/usr/bin/convert", str(self.path), "-depth", "8", "ppm:-"],
                             check=True, capture_output=True, timeout=30).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            raise HarnessError(f"cannot read {self.path}")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self._pixels = ppm[match.end():]

    def pixel(self, x: int, y: int):
        if self._pixels is None:
            self._load()
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise HarnessError(f"pixel ({x}, {y}) is off the screen")
        i = 3 * (y * self.width + x)
        return tuple(self._pixels[i:i + 3])

    def colours_in(self, rect, inset=3, clip=None):
        """Every colour of a rectangle (screen coordinates), border inset,
        within clip (say the board's client area) when given."""
        left, top, right, bottom = rect
        if clip:
            left, top = max(left, clip[0] - inset), max(top, clip[1] - inset)
            right, bottom = min(right, clip[2] + inset), min(bottom, clip[3] + inset)
        seen = {}
        for y in range(top + inset, bottom - inset):
            for x in range(left + inset, right - inset):
                c = self.pixel(x, y)
                seen[c] = seen.get(c, 0) + 1
        return seen

    def main_colour(self, rect, inset=3, clip=None):
        seen = self.colours_in(rect, inset, clip)
        if not seen:
            raise HarnessError(f"rectangle {rect} is empty")
        return max(seen, key=seen.get)


class Player:
    """One running player process."""

    def __init__(self, session, exe: pathlib.Path, workdir: pathlib.Path, process, output=None):
        self.session = session
        self.exe = exe
        self.workdir = workdir
        self.process = process
        self.output = output  # where Wine and the player wrote their console output
        self.xid = None

    def said(self) -> str:
        """The end of what the process wrote, to say why it ended."""
        if not self.output or not self.output.exists():
            return ""
        text = self.output.read_bytes()[-800:].decode("latin-1").strip()
        return f"; it wrote: {text}" if text else "; it wrote nothing"

    @property
    def sheet(self) -> pathlib.Path:
        """The answer sheet: the exe's name with 'txt' for its last three characters."""
        return self.workdir / (self.exe.name[:-3] + "txt")

    def running(self) -> bool:
        return self.process.poll() is None

    def tree(self, min_visible=None, wait_ms=0) -> Tree:
        args = ["tree", "--class", PLAYER_CLASS, "--wait", str(wait_ms)]
        if min_visible is not None:
            args += ["--min-visible", str(min_visible)]
        data, _ = self.session.probe(*args)
        return Tree(data)

    def wait_ready(self, boxes: int, timeout=START_TIMEOUT) -> Tree:
        """Until the main window shows a board with `boxes` answer boxes."""
        deadline = time.monotonic() + timeout
        tree = None
        while time.monotonic() < deadline:
            if not self.running():
                raise HarnessError(f"{self.exe.name} exited with {self.process.returncode} before its board was ready"
                                   f"{self.said()}")
            tree = self.tree(min_visible=1, wait_ms=2000)
            if tree.top and tree.top.visible and tree.board and tree.board.visible \
                    and len(tree.boxes()) >= boxes and tree.header and tree.all(32):
                self._find_xid(tree)
                time.sleep(SETTLE)
                return self.tree()
            time.sleep(0.1)
        raise HarnessError(f"{self.exe.name}: board with {boxes} boxes not ready in {timeout:.0f} s; last seen: "
                           f"{tree.windows if tree else None}")

    def _find_xid(self, tree: Tree):
        """The X window of the main window: the visible one at its place."""
        left, top, right, bottom = tree.top.rect
        out = self.session.xdotool("search", "--onlyvisible", "--name", ".*", check=False)
        for line in out.split():
            geometry = self.session.xdotool("getwindowgeometry", "--shell", line, check=False)
            values = dict(item.split("=", 1) for item in geometry.split() if "=" in item)
            try:
                x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            except (KeyError, ValueError):
                continue
            if w == right - left and h == bottom - top and abs(x - left) <= 1 and abs(y - top) <= 1:
                self.xid = line
                return
        raise HarnessError(f"no X window at the main window's place {tree.top.rect}")

    def focus(self):
        if self.xid:
            self.session.xdotool("windowfocus", self.xid, check=False)
            time.sleep(0.1)

    def key(self, *keys, settle=SETTLE):
        """Key presses by X keysym name: Return, Tab, Page_Down, Down, F1, alt+F4."""
        self.focus()
        for k in keys:
            self.session.xdotool("key", "--delay", str(KEY_DELAY_MS), k)
        time.sleep(settle)

    def type_text(self, text: str, settle=SETTLE):
        """Types text with real key events; accented letters go as their X keysyms."""
        self.focus()
        self.session.xdotool("type", "--delay", str(KEY_DELAY_MS), "--", text)
        time.sleep(settle)

    def click(self, x: int, y: int, button=1, settle=SETTLE):
        self.session.xdotool("mousemove", "--sync", str(x), str(y), check=False)
        self.session.xdotool("click", str(button))
        time.sleep(settle)

    def click_control(self, window: Window, settle=SETTLE):
        self.click(*window.centre, settle=settle)

    def scroll_into_view(self, control_id: int) -> Window:
        """The control, once the board is scrolled so that its centre shows: the
        wheel for rows, clicks in the horizontal bar's shaft for columns."""
        for _ in range(20):
            tree = self.tree()
            control, (left, top, right, bottom) = tree.board_control(control_id), tree.board.client
            x, y = control.centre
            if left + 10 <= x < right - 10 and top + 10 <= y < bottom - 10:
                return control
            if not left + 10 <= x < right - 10:
                shaft_y = (bottom + tree.board.rect[3]) // 2
                self.click(right - 30 if x >= right - 10 else left + 30, shaft_y)
            else:
                self.wheel((left + right) // 2, (top + bottom) // 2, 1 if y >= bottom - 10 else -1)
        raise HarnessError(f"control {control_id} never came into view")

    def page_board_right(self) -> Tree:
        """Clicks the board's horizontal scroll bar right of its thumb, as a
        person does to see the answer boxes of a wide board; gives the new tree."""
        board = self.tree().board
        bar_y = (board.client[3] + board.rect[3]) // 2
        self.click(board.client[2] - SCROLL_ARROW - 8, bar_y)
        return self.tree()

    def wheel(self, x: int, y: int, notches: int, sideways=False, settle=SETTLE):
        """Turns the wheel over (x, y): positive notches toward the user (down),
        or sideways to the right."""
        self.session.xdotool("mousemove", "--sync", str(x), str(y), check=False)
        if sideways:
            button = "7" if notches > 0 else "6"
        else:
            button = "5" if notches > 0 else "4"
        for _ in range(abs(notches)):
            self.session.xdotool("click", button)
            time.sleep(0.05)
        time.sleep(settle)

    def post_wheel(self, window: Window, delta: int, horizontal=False, settle=SETTLE):
        """Posts one wheel message of any delta to a window of the player, as a
        fine or fast device's driver would; the pointer's place goes with it."""
        message = WM_MOUSEHWHEEL if horizontal else WM_MOUSEWHEEL
        x, y = window.centre
        data, _ = self.session.probe("post", window.hwnd, hex(message), hex((delta & 0xFFFF) << 16),
                                     hex(((y & 0xFFFF) << 16) | (x & 0xFFFF)))
        if not data.get("posted"):
            raise HarnessError(f"wheel message not posted to {window}")
        time.sleep(settle)

    def maximise(self, settle=1.0) -> Tree:
        """Double-clicks the caption, as a person does to maximise or restore."""
        left, top, right, _ = self.tree().top.rect
        self.session.xdotool("mousemove", "--sync", str((left + right) // 2), str(top + CAPTION_GRIP))
        self.session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(settle)
        return self.tree()

    restore = maximise

    def minimise_and_restore(self, settle=1.0) -> Tree:
        """Clicks the caption's minimise button, then double-clicks the
        minimised caption to bring the window back."""
        left, top, right, _ = self.tree().top.rect
        self.click(right - MINIMISE_FROM_RIGHT, top + CAPTION_GRIP, settle=settle)
        icon = self.tree().top
        if icon.rect[2] - icon.rect[0] >= right - left:
            raise HarnessError(f"the window did not minimise: {icon.rect}")
        self.session.xdotool("mousemove", "--sync", str(icon.rect[0] + 20), str(icon.rect[1] + CAPTION_GRIP))
        self.session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(settle)
        return self.tree()

    def drag(self, start, end, settle=1.0) -> Tree:
        """Presses the left button at start, moves to end and lets go (a border drag)."""
        self.session.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
        self.session.xdotool("mousedown", "1")
        time.sleep(0.2)
        self.session.xdotool("mousemove", "--sync", str(end[0]), str(end[1]))
        time.sleep(0.2)
        self.session.xdotool("mouseup", "1")
        time.sleep(settle)
        return self.tree()

    def screenshot(self, name: str) -> Screenshot:
        return self.session.screenshot(name)

    def close(self, timeout=EXIT_TIMEOUT) -> int:
        """Closes like a person (Alt+F4 on the focused window) and waits for the exit code."""
        if self.running():
            self.key("alt+F4", settle=0)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=EXIT_TIMEOUT) -> int:
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise HarnessError(f"{self.exe.name} did not exit within {timeout:.0f} s")

    def kill(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)


class Session:
    """An Xvfb display and a private Wine prefix made from the x11 one, so
    that sessions run side by side sharing nothing; cleans both up on exit."""

    def __init__(self, name: str, screen: str = SCREEN):
        self.name = name
        self.screen = screen  # Xvfb's WIDTHxHEIGHTxDEPTH
        self.wine_home = env_path("ZEMBO_WINE_HOME")
        self.root = env_path("ZEMBO_ROOT")
        self.bin = env_path("ZEMBO_BIN")
        self.artifacts = env_path("ZEMBO_ARTIFACTS") / name
        self.host_tool = os.environ.get("ZEMBO_HOST_TOOL", "")
        self.template = self.wine_home / "x11"
        self.prefix = None
        self.players = []
        self.xvfb = None
        self.display = None
        self.shots = 0
        self.scratch = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        if not (self.template / ".zembo-ready").exists():
            raise HarnessError(f"no Wine prefix at {self.template}: the wine_prefixes test makes it")
        self.artifacts.mkdir(parents=True, exist_ok=True)
        for old in self.artifacts.glob("*.png"):
            old.unlink()
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix=f"zembo-e2e-{self.name}-"))
        # Beside the template, so that its system files can be hard links.
        (self.wine_home / "private").mkdir(exist_ok=True)
        self.prefix = pathlib.Path(tempfile.mkdtemp(prefix=f"{self.name}-", dir=self.wine_home / "private"))
        made = subprocess.run([str(self.root / "scripts" / "wine-prefix.sh"), "--copy", str(self.template),
                               str(self.prefix)], capture_output=True, timeout=120)
        if made.returncode != 0:
            self.stop()
            raise HarnessError(f"no private Wine prefix: {made.stderr.decode(errors='replace')[-500:]}")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.stop()
            raise HarnessError("Xvfb gave no display number")
        self.display = ":" + number.decode().strip()

    def stop(self):
        for p in self.players:
            try:
                p.kill()
            except Exception:
                pass
        self.players = []
        if self.prefix:
            try:
                subprocess.run(["wineserver", "-k"], env=self.wine_env(), timeout=20,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except (subprocess.TimeoutExpired, OSError):
                pass
        if self.xvfb and self.xvfb.poll() is None:
            os.killpg(self.xvfb.pid, signal.SIGTERM)
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.xvfb.pid, signal.SIGKILL)
        self.xvfb = None
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None
        if self.prefix:
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.prefix = None

    def wine_env(self, timeout=None) -> dict:
        env = dict(os.environ)
        env.update(ZEMBO_WINE_HOME=str(self.wine_home), ZEMBO_WINE_DRIVER="x11", ZEMBO_WINE_PREFIX=str(self.prefix),
                   HOME=str(self.wine_home / "home"), WINEPREFIX=str(self.prefix))
        if self.display:
            env["DISPLAY"] = self.display
        if timeout:
            env["ZEMBO_WINE_TIMEOUT"] = str(int(timeout))
        return env

    def set_display_dpi(self, dpi: int):
        """The display's DPI for the players started after, as Wine reads it:
        LogPixels in this session's own prefix, never the user's."""
        made = subprocess.run(self.wine_command("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                                "/t", "REG_DWORD", "/d", str(dpi), "/f"),
                              env=self.wine_env(timeout=60), capture_output=True, timeout=90)
        if made.returncode != 0:
            raise HarnessError(f"LogPixels not set: {made.stderr.decode(errors='replace')[-300:]}")

    def wine_command(self, exe, *args):
        return [str(self.root / "scripts" / "wine-run.sh"), str(exe), *map(str, args)]

    # Executables --------------------------------------------------------

    def exe(self, name: str) -> pathlib.Path:
        path = self.bin / (name if name.endswith(".exe") else name + ".exe")
        if not path.exists():
            raise HarnessError(f"{path} is missing: build it in the Windows tree first")
        return path

    def workdir(self, label: str) -> pathlib.Path:
        """A fresh, empty working directory for one player run (or a series)."""
        path = self.scratch / label
        shutil.rmtree(path, ignore_errors=True)
        path.mkdir(parents=True)
        return path

    # Clip files -----------------------------------------------------------

    def wine_temp(self) -> pathlib.Path:
        """The Wine user's temporary folder, where the player makes its run folders."""
        users = self.prefix / "drive_c" / "users"
        homes = [p for p in users.iterdir() if p.name != "Public" and (p / "Temp").is_dir()]
        if len(homes) != 1:
            raise HarnessError(f"expected one Wine user with a Temp folder in {users}, found {homes}")
        return homes[0] / "Temp"

    def run_folders(self):
        """The players' run folders (zembo-clips-*), sorted."""
        return sorted(p for p in self.wine_temp().iterdir() if p.name.startswith("zembo-clips-"))

    def clip_files(self) -> dict:
        """The clip files of every run folder, by name (the lock file left out)."""
        return {p.name: p for folder in self.run_folders() for p in folder.iterdir() if p.name != "run.lock"}

    # Running ------------------------------------------------------------

    def start_player(self, exe: pathlib.Path, workdir: pathlib.Path, *args) -> Player:
        # To a file, not a pipe: Wine's services may keep a pipe open after the player.
        output = self.scratch / f"player-{len(self.players)}.out"
        with open(output, "wb") as sink:
            process = subprocess.Popen(self.wine_command(exe, *args), cwd=workdir, env=self.wine_env(timeout=240),
                                       stdout=sink, stderr=sink, start_new_session=True)
        player = Player(self, exe, workdir, process, output)
        self.players.append(player)
        return player

    def probe(self, *args, timeout=PROBE_TIMEOUT):
        """Runs zembo-probe with args, for at most timeout seconds; gives
        (parsed JSON, exit status)."""
        # Output through files, not pipes: a Wine process started here may pass
        # its pipes on to wineserver or services that outlive it.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(self.wine_command(self.exe("zembo-probe"), *args),
                                    env=self.wine_env(timeout=timeout), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, timeout=timeout + 15)
            out.seek(0)
            err.seek(0)
            text, errors = out.read().decode("latin-1"), err.read().decode("latin-1")
        start = text.find("{")
        if start < 0:
            raise HarnessError(f"probe {args} gave no JSON (status {result.returncode}): {errors[-500:]}")
        return json.loads(text[start:]), result.returncode

    def message_boxes(self, wait_ms=0):
        """Visible message boxes: list of (caption, [texts of their controls])."""
        data, _ = self.probe("boxes", "--wait", str(wait_ms))
        return [(ansi_text(b["box"]["text"]), [ansi_text(c["text"]) for c in b["controls"]])
                for b in data["boxes"]]

    def press_ok(self, wait_ms=0) -> bool:
        data, _ = self.probe("press-ok", "--wait", str(wait_ms))
        return data["pressed"]

    def xdotool(self, *args, check=True) -> str:
        result = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                                capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def screenshot(self, name: str) -> Screenshot:
        self.shots += 1
        path = self.artifacts / f"{self.shots:02d}-{name}.png"
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       check=True, timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return Screenshot(path)


class SessionTestCase(unittest.TestCase):
    """One Xvfb and Wine session for all the tests of a class, named by SESSION."""
    SESSION = "e2e"

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.SESSION)
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def skipTest(self, reason):
        """Skips only where tests/platform_limits.txt says this machine cannot
        run the case; any other skip is a failure."""
        name = f"{pathlib.Path(sys.argv[0]).stem}.{type(self).__name__}.{self._testMethodName}"
        if platform_limits.limit_of(name) is None:
            self.fail(f"{name} would skip ({reason}), and tests/platform_limits.txt states no such limit")
        super().skipTest(reason)

    def start(self, exe_name, workdir, boxes):
        """The player started in workdir, killed at the test's end, and its board once ready."""
        player = self.session.start_player(self.session.exe(exe_name), workdir)
        self.addCleanup(player.kill)
        return player, player.wait_ready(boxes=boxes)


# What several tests share of the fixtures and of the tool's runs.
# quiz_text30's answers, in order.
CAPITALS = ["Paris", "Rome", "Berlin", "Madrid", "Lisbonne", "Athènes", "Vienne", "Bruxelles", "Amsterdam", "Berne",
            "Varsovie", "Stockholm", "Oslo", "Copenhague", "Helsinki", "Dublin", "Budapest", "Bucarest", "Sofia",
            "Zagreb", "Belgrade", "Prague", "Bratislava", "Ljubljana", "Tallinn", "Riga", "Vilnius", "Reykjavik",
            "La Valette", "Kiev"]


def no_code() -> str:
    """The code the header shows for a score of 0."""
    return constants()["noRewardCode"]


def sheet_bytes(lines) -> bytes:
    """An answer sheet as the player writes it: Windows-1252, CR LF."""
    return b"".join(line.encode("cp1252") + b"\r\n" for line in lines)


def run(*args, cwd=None):
    """A command's standard output; its failure, with its standard error, fails the test."""
    result = subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=180, cwd=cwd)
    if result.returncode != 0:
        raise HarnessError(f"{' '.join(map(str, args))} failed ({result.returncode}): {result.stderr}")
    return result.stdout


# (file, ImageMagick size, what to draw): larger than 260 x 260 one way or both.
LARGE_PICTURES = [
    ("wide.jpg", "600x400", "gradient:red-blue"),
    ("tall.gif", "200x900", "plasma:fractal"),
    ("square.bmp", "700x700", "xc:green"),
    ("strip.png", "1000x300", "gradient:yellow-black"),
    ("small.jpg", "120x80", "xc:orange"),
    ("huge.jpg", "3000x2000", "gradient:white-purple"),
]


def large_picture_quiz(folder: pathlib.Path):
    """A quiz folder of LARGE_PICTURES, every other one revealing another."""
    folder.mkdir(parents=True)
    toml = 'title = "Grandes images"\nkind = "pictures"\nreveal = "text+picture"\n'
    for i, (name, size, draw) in enumerate(LARGE_PICTURES, 1):
        fmt = {"bmp": "BMP3:", "gif": "GIF:", "png": "PNG:", "jpg": "JPG:"}[name.rsplit(".", 1)[1]]
        run("convert", "-size", size, "-seed", str(i), draw, fmt + str(folder / name))
        toml += f'\n[[question]]\nanswers = ["r{i}"]\npicture = "{name}"\nexplanation = "e{i}"\n'
        # Every other question reveals another large picture.
        if i % 2:
            toml += f'reveal_picture = "{LARGE_PICTURES[-i][0]}"\n'
    (folder / "quiz.toml").write_text(toml)
