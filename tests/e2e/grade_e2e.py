"""zembo grade on sheets the real player wrote: two sample quizzes played
under Wine and Xvfb (one answer per question, and two), closed, and their
sheets graded by the tool, which must give the score, the reward code and
every verdict the player showed."""
import csv
import pathlib
import subprocess
import sys
import unittest

import harness


def run(*args):
    result = subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise harness.HarnessError(f"{' '.join(map(str, args))} failed ({result.returncode}): {result.stderr}")
    return result


class GradeTest(harness.SessionTestCase):
    SESSION = "grade"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.tool = pathlib.Path(cls.session.host_tool)
        cls.built = cls.session.scratch / "built"
        cls.built.mkdir()

    def play_then_grade(self, name, boxes, answers):
        exe = self.built / f"{name}.exe"
        run(self.tool, "build", self.session.root / "examples" / name, "-o", exe,
            "--player", self.session.exe("zembo-player"))
        workdir = self.session.workdir(name)
        player = self.session.start_player(exe, workdir)
        self.addCleanup(player.kill)
        player.wait_ready(boxes=boxes)
        for box, text in answers.items():
            player.click_control(player.scroll_into_view(harness.box_id(box)))
            player.type_text(text)
            player.key("Return")
        tree = player.tree()
        shown = [tree.verdicts()[k] for k in range(1, boxes + 1)]
        score, code = tree.score(), tree.code()
        player.screenshot(f"grade-{name}-played")
        self.assertEqual(player.close(), 0)

        table = self.session.scratch / f"{name}.csv"
        graded = run(self.tool, "grade", exe, player.sheet, "--csv", table)
        self.assertEqual(graded.stderr, "", "the player's sheet fits its quiz")
        rows = list(csv.reader(table.read_text(encoding="utf-8-sig").splitlines(), delimiter=";"))
        # The sheet bears the quiz's name, so its pupil is its folder's.
        self.assertEqual(rows[1][0], player.sheet.parent.name)
        solved, out_of = (part.strip() for part in score.split("/"))
        self.assertEqual(rows[1][1:3], [solved, out_of], "the score the player showed")
        self.assertEqual(rows[1][3], code.strip(), "the code the player showed")
        self.assertEqual(rows[1][4:], shown, "every verdict the player showed")
        return score, code

    def test_one_answer_per_question(self):
        answers = {1: "paris", 2: "Rmoe", 3: "Madri", 4: "Lisbonne", 5: " Berlin ", 6: "BRUXELLES",
                   9: "athenes", 12: "Prague"}
        self.assertEqual(self.play_then_grade("capitales", 12, answers), (" 5 / 12", "BRZ7"))

    def test_two_answers_per_question_score_on_the_first(self):
        # Question 1's second answer is wrong and it counts; question 3's second alone is right and it does not.
        answers = {1: "maison", 2: "bleu", 3: "jardin", 4: "vert", 5: "soleill", 6: "bleu"}
        self.assertEqual(self.play_then_grade("mots-couleurs", 8, answers), (" 2 / 4", "ARC"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
