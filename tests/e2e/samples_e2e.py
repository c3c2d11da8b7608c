"""The four sample quizzes as a maker and a player meet them: each builds with
the zembo tool into the real player, passes check, comes back byte for byte
through dump and build, is a valid PE for objdump and winedump, and opens under Wine and
Xvfb with its questions, pictures and clips. Screenshots are kept."""
import pathlib
import sys
import time
import unittest

import harness

PICTURE_BASE, PLAY, STOP = 9900, 6000, 7000
QUESTION_TEXT = 3000
BLUE, RED, CREAM = (0, 85, 164), (239, 65, 53), (255, 251, 230)


def count_near(shot, rect, colour, tolerance=40):
    return sum(n for c, n in shot.colours_in(rect).items() if harness.near(c, colour, tolerance))


class SamplesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session("samples")
        cls.session.start()
        cls.tool = pathlib.Path(cls.session.host_tool)
        cls.stub = cls.session.exe("zembo-player")
        cls.examples = cls.session.root / "examples"
        cls.built = {}
        out = cls.session.scratch / "built"
        out.mkdir()
        for name in ("capitales", "drapeaux", "devinettes", "mots-couleurs"):
            exe = out / f"{name}.exe"
            harness.run(cls.tool, "build", cls.examples / name, "-o", exe, "--player", cls.stub)
            cls.built[name] = exe

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def start(self, name, boxes):
        workdir = self.session.workdir(name)
        player = self.session.start_player(self.built[name], workdir)
        self.addCleanup(player.kill)
        return player, player.wait_ready(boxes=boxes), workdir

    def answer(self, player, box, text):
        player.click_control(player.scroll_into_view(harness.box_id(box)))
        player.type_text(text)
        player.key("Return")

    def test_every_sample_checks_and_comes_back_through_dump(self):
        for name, exe in self.built.items():
            with self.subTest(sample=name):
                harness.run(self.tool, "check", self.examples / name)
                dumped = self.session.scratch / f"dumped-{name}"
                harness.run(self.tool, "dump", exe, dumped)
                again = self.session.scratch / f"again-{name}.exe"
                harness.run(self.tool, "build", dumped, "-o", again, "--player", self.stub)
                self.assertEqual(again.read_bytes(), exe.read_bytes(), f"{name}: build -> dump -> build differs")
                headers = harness.run("x86_64-w64-mingw32-objdump", "-p", exe)
                self.assertIn(".rsrc", headers, f"{name}: objdump sees no resource section")
                listing = harness.run("winedump-stable", "-j", "resource", exe)
                for resource in ('L"PATCH" Name=0068', 'L"PATCH" Name=0069', "DIALOG Name=03e9", 'GROUP_ICON Name=L"A"'):
                    self.assertIn(resource, listing, f"{name}: winedump does not list {resource}")

    def test_capitales_shows_its_questions_and_judges_an_answer(self):
        player, tree, _ = self.start("capitales", boxes=12)
        self.assertEqual(tree.top.text, "Capitales d'Europe")
        self.assertEqual(tree.header_control(28).text,
                         "Donnez la capitale de chaque pays. Les accents comptent.")
        questions = [w.text for w in tree.all(QUESTION_TEXT, tree.board)]
        self.assertIn("France", questions)
        self.assertIn("République tchèque", questions)
        self.assertEqual(tree.score(), " 0 / 12")
        self.answer(player, 1, "paris")
        self.assertEqual(player.tree().verdicts()[1], "BRAVO")
        self.assertEqual(player.tree().score(), " 1 / 12")
        self.answer(player, 9, "athenes")
        self.assertEqual(player.tree().verdicts()[9], "Quasiment", "the accent counts")
        player.screenshot("capitales-answered")
        self.assertEqual(player.close(), 0)

    def test_drapeaux_shows_its_flags_and_reveals_the_capital(self):
        player, tree, _ = self.start("drapeaux", boxes=6)
        shot = player.screenshot("drapeaux-first-start")
        france = tree.board_control(PICTURE_BASE + 1).rect
        self.assertGreater(count_near(shot, france, BLUE), 500, "question 1 shows the French flag's blue")
        self.assertGreater(count_near(shot, france, RED), 500, "question 1 shows the French flag's red")
        # Question 2's picture was a PNG, stored as BMP: red, white and blue stripes.
        netherlands = tree.board_control(PICTURE_BASE + 2).rect
        self.assertGreater(count_near(shot, netherlands, (174, 28, 40)), 500, "the converted PNG shows")
        self.answer(player, 1, "France")
        tree = player.tree()
        self.assertEqual(tree.verdicts()[1], "BRAVO")
        self.assertEqual(tree.board_control(harness.explanation_id(1)).text, "Bleu, blanc, rouge : capitale Paris.")
        shot = player.screenshot("drapeaux-france-solved")
        self.assertGreater(count_near(shot, tree.board_control(PICTURE_BASE + 1).rect, CREAM, 12), 2000,
                           "the reveal picture (the Paris card) replaced the flag")
        self.assertEqual(player.close(), 0)

    def play_and_wait(self, player, workdir, clip, source):
        player.click_control(player.scroll_into_view(PLAY + clip), settle=0.6)
        def written():  # the one clip file in the player's temporary run folder
            found = [p for name, p in self.session.clip_files().items()
                     if name.startswith(f"zembo{clip}-") and name.endswith(source.suffix)]
            return found[0] if found and found[0].stat().st_size == source.stat().st_size else None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not written():
            time.sleep(0.1)
        target = written()
        self.assertTrue(target, f"clip {clip} was not written")
        self.assertEqual(target.read_bytes(), source.read_bytes(), f"{target.name} holds the clip")
        self.assertFalse(list(workdir.glob("zembo*")), "a clip file in the working directory")

    def test_devinettes_plays_its_riddles(self):
        player, tree, workdir = self.start("devinettes", boxes=6)
        self.assertEqual(tree.top.text, "Devinettes des animaux")
        self.play_and_wait(player, workdir, 1, self.examples / "devinettes" / "canard.mp3")
        self.answer(player, 1, "canard")
        self.assertEqual(player.tree().verdicts()[1], "BRAVO")
        self.assertEqual(player.tree().board_control(harness.explanation_id(1)).text, "Le canard nage sur l'étang.")
        player.screenshot("devinettes-playing")
        self.assertEqual(player.close(), 0)
        self.assertEqual(self.session.run_folders(), [], "clip files and their folder are removed at exit")

    def test_mots_couleurs_plays_a_clip_with_two_answers(self):
        player, tree, workdir = self.start("mots-couleurs", boxes=8)
        self.assertEqual([w.text for w in tree.all(156, tree.board)][:2], ["Mot", "Couleur"])
        self.play_and_wait(player, workdir, 1, self.examples / "mots-couleurs" / "maison.avi")
        time.sleep(1)
        player.screenshot("mots-couleurs-playing")
        player.click_control(player.scroll_into_view(STOP + 1), settle=0.6)
        self.answer(player, 1, "maison")
        self.answer(player, 2, "rouge")
        verdicts = player.tree().verdicts()
        self.assertEqual((verdicts[1], verdicts[2]), ("BRAVO", "BRAVO"))
        self.assertEqual(player.close(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
