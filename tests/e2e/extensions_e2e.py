"""A quiz with accepted variants, accents ignored and its own link, played
with real input: a variant typed, a near miss of a variant, answers typed
without their accents, the link's text shown and its address handed to the
shell. And a quiz stored before quizzes had extensions, opening and playing
as it did, with the maker's address.

Under Wine the shell hands an http address to the first browser it finds on
the PATH, xdg-open first: a stand-in xdg-open here writes down what it got."""
import os
import pathlib
import stat
import sys
import tempfile
import time
import unittest

import harness

EXTENDED = "quiz_extended"
BEFORE = "quiz_before_extensions"
QUIZ_LINK = "https://example.org/zembo/nombres?niveau=2"
OPEN_TIMEOUT = 20


class ExtensionsTest(harness.SessionTestCase):
    SESSION = "extensions"

    @classmethod
    def setUpClass(cls):
        cls.browser_dir = pathlib.Path(tempfile.mkdtemp(prefix="zembo-e2e-browser-"))
        cls.opened = cls.browser_dir / "opened.txt"
        script = cls.browser_dir / "xdg-open"
        script.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{cls.opened}'\n")
        script.chmod(script.stat().st_mode | stat.S_IXUSR)
        os.environ["PATH"] = f"{cls.browser_dir}{os.pathsep}{os.environ['PATH']}"
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        for f in cls.browser_dir.iterdir():
            f.unlink()
        cls.browser_dir.rmdir()

    def opened_addresses(self, count):
        deadline = time.monotonic() + OPEN_TIMEOUT
        while time.monotonic() < deadline:
            lines = self.opened.read_text().splitlines() if self.opened.exists() else []
            if len(lines) >= count:
                return lines
            time.sleep(0.2)
        return self.opened.read_text().splitlines() if self.opened.exists() else []

    def click_link(self, player, tree, expected):
        if self.opened.exists():
            self.opened.unlink()
        player.click_control(tree.header_control(24))
        if expected is None:
            self.assertEqual(self.opened_addresses(1), [], "a quiz without a link of its own opens nothing")
            return
        # Wine's shell writes a bare host with its root slash.
        self.assertIn(self.opened_addresses(1), ([expected], [expected + "/"]),
                      "one click hands the address to the shell once")

    def answer(self, player, box, typed):
        player.click_control(player.tree().board_control(box))
        player.key("End", "shift+Home")  # what is typed replaces what the box held
        player.type_text(typed)
        player.key("Return")

    def test_variants_accents_and_the_quizs_own_link(self):
        workdir = self.session.workdir("extended")
        player, tree = self.start(EXTENDED, workdir, boxes=4)
        self.assertEqual(tree.header_control(24).text, "Notre quiz", "the link shows the quiz's link text")
        player.page_board_right()
        self.answer(player, harness.box_id(1), "21")
        self.answer(player, harness.box_id(2), "athenes")
        self.answer(player, harness.box_id(3), "Lutecia")
        self.answer(player, harness.box_id(4), "OEILLET")
        tree = player.tree()
        player.screenshot("extended-played")
        self.assertEqual(tree.verdicts(), {1: "BRAVO", 2: "BRAVO", 3: "Quasiment", 4: "BRAVO"})
        boxes = [b.text for b in tree.boxes()]
        self.assertEqual(boxes, ["21", "Athènes", "Lutecia", "Œillet"],
                         "a right answer is rewritten with the form it matched, as stored")
        self.assertEqual((tree.score(), tree.code()), (" 3 / 4", "TROIS"))

        self.answer(player, harness.box_id(3), "lutetia")
        self.assertEqual(player.tree().board_control(harness.box_id(3)).text, "Lutetia", "a variant typed is rewritten as stored")
        self.answer(player, harness.box_id(1), "vingt-et-une")
        tree = player.tree()
        self.assertEqual((tree.text(harness.verdict_id(1)), tree.board_control(harness.box_id(1)).text), ("Quasiment", "vingt-et-une"))
        self.answer(player, harness.box_id(1), "VINGT ET UN")

        self.click_link(player, player.tree(), QUIZ_LINK)
        self.assertEqual(player.close(), 0)
        boxes = ["vingt et un", "Athènes", "Lutetia", "Œillet"]
        self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(boxes))

        again, tree = self.start(EXTENDED, workdir, boxes=4)
        self.assertEqual(tree.verdicts(), {1: "BRAVO", 2: "BRAVO", 3: "BRAVO", 4: "BRAVO"},
                         "the kept forms are right again at the next start")
        self.assertEqual(tree.score(), " 4 / 4")

    def test_a_quiz_stored_before_extensions_opens_as_it_did(self):
        workdir = self.session.workdir("before")
        player, tree = self.start(BEFORE, workdir, boxes=12)
        player.page_board_right()
        player.screenshot("before-extensions")
        self.assertEqual(tree.header_control(29).text, "Capitales d'Europe")
        self.assertEqual(tree.header_control(24).text, "", "no link of its own: an empty label, no made-up address")
        self.answer(player, harness.box_id(1), " paris ")
        self.answer(player, harness.box_id(9), "athenes")
        tree = player.tree()
        self.assertEqual((tree.text(harness.verdict_id(1)), tree.board_control(harness.box_id(1)).text), ("BRAVO", "Paris"))
        self.assertEqual((tree.text(harness.verdict_id(9)), tree.board_control(harness.box_id(9)).text), ("Quasiment", "athenes"),
                         "accents count, as they did")
        self.click_link(player, tree, None)
        self.assertEqual(player.close(), 0)


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
