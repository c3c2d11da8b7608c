"""Pictures fitted at build time leave the board exactly where it was: a quiz
of large pictures in every format, and the picture sample, built with and
without fitting, give the same rectangle for every control of the board.
Screenshots of both are kept."""
import pathlib
import subprocess
import unittest

import harness

# (file, ImageMagick size, what to draw): larger than 260 x 260 one way or both.
LARGE_PICTURES = [
    ("wide.jpg", "600x400", "gradient:red-blue"),
    ("tall.gif", "200x900", "plasma:fractal"),
    ("square.bmp", "700x700", "xc:green"),
    ("strip.png", "1000x300", "gradient:yellow-black"),
    ("small.jpg", "120x80", "xc:orange"),
    ("huge.jpg", "3000x2000", "gradient:white-purple"),
]


def run(*args, cwd=None):
    result = subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=180, cwd=cwd)
    if result.returncode != 0:
        raise harness.HarnessError(f"{' '.join(map(str, args))} failed ({result.returncode}): {result.stderr}")
    return result.stdout


def large_picture_quiz(folder: pathlib.Path):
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


class FittingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session("fitting")
        cls.session.start()
        cls.tool = pathlib.Path(cls.session.host_tool)
        cls.stub = cls.session.exe("zembo-player")

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def board_places(self, exe, label):
        """Every board control's id, class and rectangle, with the answers
        typed so that the reveal pictures show too."""
        workdir = self.session.workdir(label)
        # The sheet solves every odd question, so that its reveal picture shows.
        count = len(LARGE_PICTURES)
        (workdir / (exe.stem + ".txt")).write_bytes(
            b"".join((f"r{i}" if i % 2 else "").encode() + b"\r\n" for i in range(1, count + 1)))
        player = self.session.start_player(exe, workdir)
        self.addCleanup(player.kill)
        tree = player.wait_ready(boxes=1)
        player.screenshot(label)
        places = sorted((w.id, w.cls, w.place) for w in tree.children_of(tree.board))
        player.close()
        return places

    def built(self, folder, name, *extra):
        exe = self.session.scratch / f"{name}.exe"
        out = run(self.tool, "build", folder, "-o", exe, "--player", self.stub, *extra)
        return exe, out

    def test_large_pictures_are_fitted_and_the_board_does_not_move(self):
        folder = self.session.scratch / "grandes-images"
        large_picture_quiz(folder)
        fitted, said = self.built(folder, "grandes-images")
        kept, _ = self.built(folder, "grandes-images-kept", "--keep-pictures")
        self.assertIn("fitted 8 pictures", said)  # 6 questions and 2 reveals; small.jpg fits already
        self.assertLess(fitted.stat().st_size * 4, kept.stat().st_size, "fitting should shrink the exe")
        self.assertEqual(self.board_places(fitted, "fitted"), self.board_places(kept, "kept"))

    def test_the_picture_sample_keeps_its_layout(self):
        folder = self.session.root / "examples" / "drapeaux"
        fitted, _ = self.built(folder, "drapeaux")
        kept, _ = self.built(folder, "drapeaux-kept", "--keep-pictures")
        self.assertEqual(self.board_places(fitted, "drapeaux-fitted"), self.board_places(kept, "drapeaux-kept"))


if __name__ == "__main__":
    unittest.main()
