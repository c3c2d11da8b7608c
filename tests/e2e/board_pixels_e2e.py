"""What the board shows is the same, pixel for pixel, as on the player built
from an earlier commit (ZEMBO_REFERENCE_PLAYER, the stub that decoded every
picture while laying the board out): the samples, a quiz of large pictures in
every format and the 255-picture benchmark quiz, with some questions solved
at start so that reveal pictures show, at the top of the board, a page and
three pages down, and at its end; and a tall quiz whose first pictures and
reveals are paged far out of view and back, which the player decodes again.
Screenshots of both are kept."""
import os
import pathlib
import subprocess
import tomllib
import unittest

import harness

WM_VSCROLL = 0x115
QUESTION_TEXT_ID, NUMBER_LABEL_ID, COLUMN_LABEL_ID = 3000, 153, 156
SB_PAGEDOWN = 3
SB_TOP = 6
SB_BOTTOM = 7
PAINT_WAIT_MS = 60000
# name, the scroll requests from the previous place
PLACES = [("top", []), ("page-1", [SB_PAGEDOWN]), ("page-3", [SB_PAGEDOWN] * 2), ("end", [SB_BOTTOM])]
# The first rows lie many pages above the end: their bitmaps are let go there.
FAR_AND_BACK = [("top", []), ("end", [SB_BOTTOM]), ("top-again", [SB_TOP])]


def solving_sheet(answers, every=2):
    """A sheet line per box: the first answer of every other question."""
    return b"".join((a if i % every == 0 else "").encode("cp1252") + b"\r\n" for i, a in enumerate(answers))


def sample_answers(folder: pathlib.Path):
    quiz = tomllib.loads((folder / "quiz.toml").read_text())
    per = int(quiz.get("answers", 1))
    lines = []
    for question in quiz.get("question", []):
        given = question.get("answers", [])
        lines += [given[j] if j < len(given) else "" for j in range(per)]
    return lines


class BoardPixelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session("board_pixels")
        cls.session.start()
        cls.tool = pathlib.Path(cls.session.host_tool)
        cls.stub = cls.session.exe("zembo-player")
        cls.reference = pathlib.Path(os.environ["ZEMBO_REFERENCE_PLAYER"])

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def built(self, folder, name, stub):
        exe = self.session.scratch / f"{name}.exe"
        harness.run(self.tool, "build", folder, "-o", exe, "--player", stub)
        return exe

    def wait_painted(self):
        data, status = self.session.probe("tree", "--class", harness.PLAYER_CLASS, "--wait", str(PAINT_WAIT_MS),
                                          "--min-visible", "1", "--ready-only", "--painted")
        self.assertEqual(status, 0, "the board's paint did not end")

    def crop(self, shot, rect, masks):
        """The window's pixels, with the given rectangles (the focused box's
        caret blinks) blacked out."""
        left, top, right, bottom = rect
        draws = []
        for m in masks:
            draws += ["-draw", f"rectangle {m[0] - left},{m[1] - top},{m[2] - left - 1},{m[3] - top - 1}"]
        return subprocess.run(["/usr/bin/convert", str(shot.path), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                               "+repage", "-fill", "black", *draws, "-depth", "8", "ppm:-"],
                              check=True, capture_output=True, timeout=60).stdout

    def board_views(self, exe, sheet_lines, label, places):
        """The window's screenshot at each of places, with its rectangle and
        what is not compared there."""
        workdir = self.session.workdir(label)
        (workdir / (exe.stem + ".txt")).write_bytes(solving_sheet(sheet_lines))
        player = self.session.start_player(exe, workdir)
        self.addCleanup(player.kill)
        player.wait_ready(boxes=1)
        views = []
        for place, requests in places:
            board = player.tree().board
            for code in requests:
                self.session.probe("post", board.hwnd, hex(WM_VSCROLL), hex(code), "0")
            harness.time.sleep(harness.SETTLE)
            self.wait_painted()
            tree = player.tree()
            focus = tree.focus
            masks = [focus.rect] if focus else []
            # Since the reference a text list's questions are set against their
            # boxes (inside their borders they are not compared), and the
            # numbers of a two-answer grid stand beside their own cells.
            moved = [w.rect for w in tree.all(QUESTION_TEXT_ID)]
            if tree.all(COLUMN_LABEL_ID):
                moved += [w.rect for w in tree.all(NUMBER_LABEL_ID)]
            client = tree.board.client
            for r in moved:
                inside = (max(r[0] + 1, client[0]), max(r[1] + 1, client[1]),
                          min(r[2] - 1, client[2]), min(r[3] - 1, client[3]))
                if inside[0] < inside[2] and inside[1] < inside[3]:
                    masks.append(inside)
            views.append((place, player.screenshot(f"{label}-{place}"), tree.top.rect, masks))
        player.close()
        return views

    def assert_same_board(self, folder, name, sheet_lines, places=PLACES):
        now = self.board_views(self.built(folder, name, self.stub), sheet_lines, name, places)
        before = self.board_views(self.built(folder, f"{name}-reference", self.reference), sheet_lines,
                                  f"{name}-reference", places)
        for (place, shot, rect, masks), (_, reference, reference_rect, reference_masks) in zip(now, before):
            with self.subTest(quiz=name, place=place):
                both = masks + reference_masks
                shown, expected = self.crop(shot, rect, both), self.crop(reference, reference_rect, both)
                self.assertTrue(shown == expected, f"{name} at {place}: the board's pixels differ from the reference")

    def test_samples(self):
        for folder in sorted((self.session.root / "examples").iterdir()):
            if (folder / "quiz.toml").exists():
                self.assert_same_board(folder, folder.name, sample_answers(folder))

    def test_large_pictures_in_every_format(self):
        folder = self.session.scratch / "source-grandes-images"
        harness.large_picture_quiz(folder)
        self.assert_same_board(folder, "grandes-images", [f"r{i}" for i in range(1, len(harness.LARGE_PICTURES) + 1)])

    def test_benchmark_picture_quiz(self):
        folder = self.session.scratch / "bench-pictures255"
        harness.run("python3", self.session.root / "tests" / "e2e" / "make_fixture.py", "source",
            self.session.root / "bench" / "quizzes" / "pictures255" / "quiz.toml", folder)
        self.assert_same_board(folder, "pictures255", [f"image {n}" for n in range(1, 256)])

    def test_pictures_paged_far_out_and_back(self):
        """Questions 1 and 3 are solved at start and show their reveals; the
        48 rows of pictures send them far out of view at the end."""
        fixture = self.session.scratch / "far-and-back.toml"
        reveal = '{ size = "300x200", color = "orange", format = "gif", label = "R" }'
        fixture.write_text('kind = "pictures"\nreveal = "picture"\n' + "".join(
            f'[[question]]\nanswer = "r{n}"\npicture = {{ size = "640x480", color = "purple", label = "{n}" }}\n'
            f'reveal_picture = {reveal}\n' for n in range(1, 5)) +
            '[repeat]\ncount = 140\nanswer = "image {n}"\npicture_size = "640x480"\n')
        folder = self.session.scratch / "source-far-and-back"
        run("python3", self.session.root / "tests" / "e2e" / "make_fixture.py", "source", fixture, folder)
        self.assert_same_board(folder, "far-and-back", ["r1", "", "r3", ""], FAR_AND_BACK)


if __name__ == "__main__":
    unittest.main()
