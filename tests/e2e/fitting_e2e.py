"""Pictures fitted at build time leave the board exactly where it was: a quiz
of large pictures in every format, and the picture sample, built with and
without fitting, give the same rectangle for every control of the board.
Screenshots of both are kept."""
import pathlib
import unittest

import harness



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
        count = len(harness.LARGE_PICTURES)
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
        out = harness.run(self.tool, "build", folder, "-o", exe, "--player", self.stub, *extra)
        return exe, out

    def test_large_pictures_are_fitted_and_the_board_does_not_move(self):
        folder = self.session.scratch / "grandes-images"
        harness.large_picture_quiz(folder)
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
