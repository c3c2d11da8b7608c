"""The exes the workshop page built and downloaded from the samples (the web
tree's test leaves them in build/web/atelier/downloads) started under Wine:
each shows its quiz, its title in the caption and a box per answer; answers
typed in it are kept in its sheet, and that class folder of sheets graded in
the workshop page gives zembo grade's table and CSV, byte for byte. Skipped
when the web tree's test has not run."""
import json
import os
import pathlib
import shutil
import subprocess
import tomllib
import unittest

import harness

DOWNLOADS = pathlib.Path("build") / "web" / "atelier" / "downloads"
# The answers typed into each sample: a right one, a near miss, a wrong one.
PLAYS = {
    "capitales": {1: "Paris", 2: "Rmoe", 3: "Lisbonne"},
    "devinettes": {1: "canard", 2: "chien"},
    "drapeaux": {1: "France", 2: "pays bas"},
    "mots-couleurs": {1: "maison", 2: "rouge", 3: "jardin"},
}


class AtelierExeTest(harness.SessionTestCase):
    SESSION = "atelier_exe"

    def grade_in_workshop(self, exe, folder, csv):
        env = dict(os.environ, ZEMBO_NATIVE_BUILD=str(self.session.root / "build" / "native"),
                   ZEMBO_WEB_BUILD=str(self.session.root / "build" / "web"))
        run = subprocess.run(["node", str(self.session.root / "tests" / "atelier" / "grade_sheets.mjs"), str(exe),
                              str(folder), str(csv)], env=env, capture_output=True, text=True, timeout=180)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return json.loads(run.stdout.splitlines()[0])

    def test_each_downloaded_exe_shows_its_quiz_and_its_sheet_grades_as_the_tool_grades_it(self):
        downloads = self.session.root / DOWNLOADS
        if not all((downloads / f"{name}.exe").exists() for name in PLAYS):
            self.skipTest(f"no exes from the workshop in {downloads}; run the web tree's tests first")
        for name, answers in PLAYS.items():
            with self.subTest(quiz=name):
                quiz = tomllib.loads((self.session.root / "examples" / name / "quiz.toml").read_text(encoding="utf-8"))
                boxes = sum(len(q["answers"]) for q in quiz["question"])
                classroom = self.session.scratch / f"classe-{name}"
                workdir = classroom / "Chloe"
                workdir.mkdir(parents=True)
                exe = self.session.scratch / f"{name}.exe"
                shutil.copyfile(downloads / f"{name}.exe", exe)
                player = self.session.start_player(exe, workdir)
                self.addCleanup(player.kill)
                tree = player.wait_ready(boxes=boxes)
                self.assertEqual(tree.top.text, quiz["title"], "the caption is the quiz's title")
                self.assertEqual(len(tree.boxes()), boxes, "a box per answer")
                for box, text in answers.items():
                    player.click_control(player.scroll_into_view(harness.box_id(box)))
                    player.type_text(text)
                    player.key("Return")
                score = player.tree().score()
                player.screenshot(f"atelier-{name}")
                self.assertEqual(player.close(), 0)
                self.assertTrue(player.sheet.exists(), "the exe kept its answers in its sheet")

                rows = self.grade_in_workshop(exe, classroom, self.session.scratch / f"{name}-atelier.csv")
                tool_csv = self.session.scratch / f"{name}-tool.csv"
                subprocess.run([self.session.host_tool, "grade", str(exe), f"{classroom.name}/Chloe/{player.sheet.name}",
                                "--csv", str(tool_csv)], cwd=self.session.scratch, check=True, capture_output=True,
                               timeout=120)
                self.assertEqual((self.session.scratch / f"{name}-atelier.csv").read_bytes(), tool_csv.read_bytes(),
                                 "the workshop's CSV is zembo grade's")
                pupil = next(row for row in rows if row and row[0] == "Chloe")
                self.assertEqual(pupil[1].strip(), score.strip(), "the workshop's score is the one the player showed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
