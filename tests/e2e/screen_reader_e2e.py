"""What a screen reader gets from the real player, read from another process
through oleacc (zembo-access-probe): every answer box named after its
question, its verdict as its description, and a judged box's verdict and the
score heard through their events, as a pupil types under Xvfb."""
import json
import subprocess
import tempfile
import time
import unittest

import harness

NAME_CHANGE, DESCRIPTION_CHANGE, LIVE_REGION_CHANGED = 0x800C, 0x800D, 0x8019
OBJID_CLIENT = -4
SCORE_LABEL = 32
HOOK_TIMEOUT = 30


class ScreenReaderTest(harness.SessionTestCase):
    SESSION = "screen-reader"

    def access_probe(self, *args):
        data = subprocess.run(self.session.wine_command(self.session.exe("zembo-access-probe"), *args),
                              env=self.session.wine_env(timeout=harness.PROBE_TIMEOUT), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=harness.PROBE_TIMEOUT + 15)
        text = data.stdout.decode("latin-1")
        self.assertIn("{", text, f"access probe {args} gave no JSON: {data.stderr.decode('latin-1')[-500:]}")
        return json.loads(text[text.find("{"):])

    def accessible(self, tree):
        """id: (name, description) of every answer box and media button of the board."""
        data = self.access_probe("names", tree.board.hwnd)
        return {c["id"]: (c["name"], c["description"]) for c in data["controls"] if 4000 < c["id"] < 8000
                and not 5000 < c["id"] <= 6000}

    def test_every_box_is_named_after_its_question(self):
        cases = [
            ("quiz_text30", 30, {4001: "Question 1 : France", 4004: "Question 4 : Espagne",
                                 4030: "Question 30 : Ukraine (100 %)"}),
            ("quiz_pictures4", 4, {4001: "Question 1", 4004: "Question 4"}),
            ("quiz_pictures12", 24, {4001: "Question 1, Couleur", 4002: "Question 1, Nombre",
                                     4024: "Question 12, Nombre"}),
        ]
        for fixture, boxes, expected in cases:
            with self.subTest(fixture):
                player, tree = self.start(fixture, self.session.workdir(fixture), boxes=boxes)
                seen = self.accessible(tree)
                self.assertEqual(len([k for k in seen if 4000 < k <= 5000]), boxes, "every box answers")
                for box, name in expected.items():
                    self.assertEqual(seen[box], (name, "?"), f"box {box}")
                player.kill()

    def test_a_judged_box_is_heard_and_describes_its_verdict(self):
        player, tree = self.start("quiz_text30", self.session.workdir("judged"), boxes=30)
        tree = player.page_board_right()
        player.click_control(tree.board_control(4001))
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            watcher = subprocess.Popen(
                self.session.wine_command(self.session.exe("zembo-access-probe"), "events", tree.board.hwnd, 4000),
                env=self.session.wine_env(timeout=harness.PROBE_TIMEOUT), stdin=subprocess.DEVNULL,
                stdout=out, stderr=err)
            deadline = time.monotonic() + HOOK_TIMEOUT
            while b"ready" not in (err.seek(0) or err.read()) and time.monotonic() < deadline:
                self.assertIsNone(watcher.poll(), "the event watcher ended before it was hooked")
                time.sleep(0.05)
            player.type_text(harness.CAPITALS[0])
            player.key("Return")
            watcher.wait(timeout=HOOK_TIMEOUT)
            out.seek(0)
            text = out.read().decode("latin-1")
        events = [(e["event"], e["id"]) for e in json.loads(text[text.find("{"):])["events"]
                  if e["object"] == OBJID_CLIENT and e["child"] == 0]
        for heard in [(NAME_CHANGE, 5001), (LIVE_REGION_CHANGED, 5001), (DESCRIPTION_CHANGE, 4001),
                      (NAME_CHANGE, SCORE_LABEL), (LIVE_REGION_CHANGED, SCORE_LABEL)]:
            self.assertIn(heard, events, f"event {heard[0]:#x} of control {heard[1]}")
        self.assertEqual(self.accessible(player.tree())[4001], ("Question 1 : France", "BRAVO"))


if __name__ == "__main__":
    unittest.main()
