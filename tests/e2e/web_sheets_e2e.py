"""The answer sheets that the web pages of the sample quizzes saved (the web
tree's end-to-end test leaves them in build/web/e2e), put beside the exe of
the same quiz: the exe reads every line into its boxes and shows the score
the page showed. Skipped when the web tree's test has not run."""
import json
import pathlib
import subprocess
import unittest

import harness

WEB_E2E = pathlib.Path("build") / "web" / "e2e"


class WebSheetsTest(harness.SessionTestCase):
    SESSION = "web_sheets"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.sheets = cls.session.root / WEB_E2E
        scores = cls.sheets / "scores.json"
        cls.scores = json.loads(scores.read_text()) if scores.exists() else {}

    def test_each_pages_sheet_gives_the_exe_the_pages_score(self):
        if not self.scores:
            self.skipTest(f"no sheets from the web pages in {self.sheets}; run the web tree's tests first")
        out = self.session.scratch / "built"
        out.mkdir(exist_ok=True)
        for name, page in self.scores.items():
            with self.subTest(quiz=name):
                exe = out / f"{name}.exe"
                subprocess.run([self.session.host_tool, "build", str(self.session.root / "examples" / name), "-o",
                                str(exe), "--player", str(self.session.exe("zembo-player"))],
                               check=True, capture_output=True, timeout=120)
                workdir = self.session.workdir(name)
                sheet = (self.sheets / page["sheet"]).read_bytes()
                (workdir / page["sheet"]).write_bytes(sheet)
                lines = sheet.decode("cp1252").split("\r\n")[:-1]
                player = self.session.start_player(exe, workdir)
                self.addCleanup(player.kill)
                self.assertEqual(player.sheet.name, page["sheet"], "the page names its sheet as the exe does")
                tree = player.wait_ready(boxes=len(lines))
                self.assertEqual([box.text for box in tree.boxes()], lines, f"{name}: the boxes hold the page's answers")
                self.assertEqual(tree.score(), page["score"], f"{name}: the exe's score is the page's")
                player.screenshot(f"{name}-from-page-sheet")
                self.assertEqual(player.close(), 0)


if __name__ == "__main__":
    unittest.main()
