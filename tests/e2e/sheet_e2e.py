"""The answer sheet where saving goes wrong, with the real player under Wine
and Xvfb: a folder where no file can be made, a save that cannot be made at
all (its French message on F2, "Sauver" and closing), and players killed
again and again while they save."""
import random
import subprocess
import sys
import time
import unittest

import harness

TEXT30 = "quiz_text30"
SAVE_BUTTON = 27
SAVE_FAILED = "Impossible d'enregistrer vos réponses dans quiz_text30.txt."
KILLS = 20


def lock(*paths):
    """No new file in a folder, no rewriting of a file: immutable as root,
    without write permission otherwise. True when it took."""
    if subprocess.run(["chattr", "+i", *map(str, paths)], stderr=subprocess.DEVNULL, timeout=30).returncode != 0:
        for path in paths:
            path.chmod(path.stat().st_mode & ~0o222)
    probe = next(p for p in paths if p.is_dir()) / "probe"
    try:
        probe.touch(exist_ok=False)
    except OSError:
        return True
    probe.unlink()
    return False


def unlock(*paths):
    subprocess.run(["chattr", "-i", *map(str, paths)], stderr=subprocess.DEVNULL, timeout=30)
    for path in paths:
        path.chmod(path.stat().st_mode | 0o200)


class SheetTest(harness.SessionTestCase):
    SESSION = "sheet"

    def lock(self, *paths):
        """Locks paths (the folder last) for the test, unlocked at its end."""
        locked = lock(*paths)
        self.addCleanup(unlock, *paths)
        if not locked:
            self.skipTest("new files cannot be kept out of a folder here")

    def message_texts(self, wait_ms):
        return [(caption, texts) for caption, texts in self.session.message_boxes(wait_ms=wait_ms)]

    def assertSaveFailedMessage(self, what):
        boxes = self.message_texts(wait_ms=5000)
        self.assertEqual(len(boxes), 1, f"{what}: one message box, saw {boxes}")
        caption, texts = boxes[0]
        self.assertEqual(caption, "Zembo", what)
        self.assertIn(SAVE_FAILED, texts, what)

    def test_a_folder_where_no_file_can_be_made_gets_the_sheet_rewritten_in_place(self):
        workdir = self.session.workdir("no-new-file")
        sheet = workdir / "quiz_text30.txt"
        sheet.write_bytes(harness.sheet_bytes(["Paris"] + [""] * 29))
        self.lock(workdir)
        player, tree = self.start(TEXT30, workdir, boxes=30)
        tree = player.page_board_right()
        player.click_control(tree.board_control(harness.box_id(2)))
        player.type_text("Rome")
        player.key("Return")
        self.assertEqual(player.close(), 0, "closes without a message")
        self.assertEqual(sheet.read_bytes(), harness.sheet_bytes(["Paris", "Rome"] + [""] * 28))
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), [sheet.name])

    def test_a_save_that_cannot_be_made_says_so_without_judging_and_the_window_still_closes(self):
        workdir = self.session.workdir("no-save")
        sheet = workdir / "quiz_text30.txt"
        kept = harness.sheet_bytes(["Paris"] + [""] * 29)
        sheet.write_bytes(kept)
        self.lock(sheet, workdir)  # neither a new file nor the sheet may be written
        player, tree = self.start(TEXT30, workdir, boxes=30)
        tree = player.page_board_right()
        player.click_control(tree.board_control(harness.box_id(2)))
        player.type_text("Rom")
        self.assertEqual(player.tree().text(harness.verdict_id(2)), "?")

        player.key("F2")
        self.assertSaveFailedMessage("F2")
        player.screenshot("save-failed-message")
        self.assertEqual(player.tree().text(harness.verdict_id(2)), "?", "the message judges nothing")
        self.assertTrue(self.session.press_ok())
        time.sleep(1.0)  # room for late focus and activation events
        tree = player.tree()
        player.screenshot("after-the-message")
        self.assertEqual(self.message_texts(wait_ms=0), [])
        self.assertEqual(tree.focus.id if tree.focus else None, harness.box_id(2), "the focus is back in the box")
        self.assertEqual(tree.text(harness.verdict_id(2)), "?", "giving the focus back judges nothing")

        player.click_control(tree.header_control(SAVE_BUTTON))
        self.assertSaveFailedMessage("Sauver")
        self.assertTrue(self.session.press_ok())
        time.sleep(harness.SETTLE)

        player.key("alt+F4", settle=0)
        self.assertSaveFailedMessage("closing")
        self.assertTrue(player.running(), "the window waits for the message")
        self.assertTrue(self.session.press_ok())
        self.assertEqual(player.wait_exit(), 0, "the window closes after the message")
        self.assertEqual(sheet.read_bytes(), kept)
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), [sheet.name])

    def test_players_killed_while_saving_leave_a_whole_sheet_and_at_most_one_other_file(self):
        workdir = self.session.workdir("kills")
        sheet = workdir / "quiz_text30.txt"
        rest = [f"{k:02d}" + "x" * 200 for k in range(2, 31)]  # long lines: slow saves
        sheet.write_bytes(harness.sheet_bytes([""] + rest))
        rng = random.Random(9)
        cut_short = 0  # kills that left the temporary file: the save was half-way
        for run in range(KILLS):
            player, tree = self.start(TEXT30, workdir, boxes=30)
            tree = player.page_board_right()
            player.click_control(tree.board_control(harness.box_id(1)))
            player.focus()
            # Box 1 grows by an "a" before each save, so every save writes other bytes.
            keys = subprocess.Popen(["xdotool", "key", "--delay", "1"] + ["a", "F2"] * 1000,
                                    env={"DISPLAY": self.session.display}, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.3, 1.5))
            player.kill()
            keys.kill()
            keys.wait(timeout=10)
            # The system deletes the killed player's sheet lock once it has closed its handles.
            lock = workdir / "quiz_text30.txt.zembo.lock"
            gone = time.monotonic() + 5
            while lock.exists() and time.monotonic() < gone:
                time.sleep(0.05)
            self.assertFalse(lock.exists(), f"run {run}: the lock is gone with its holder")
            lines = sheet.read_bytes().split(b"\r\n")
            self.assertEqual(len(lines), 31, f"run {run}: 30 whole lines")
            self.assertEqual(lines[30], b"", f"run {run}: ends with CR LF")
            self.assertEqual(lines[0].strip(b"a"), b"", f"run {run}: box 1 holds what was typed")
            self.assertEqual([line.decode() for line in lines[1:30]], rest, f"run {run}: the other lines whole")
            others = sorted(p.name for p in workdir.iterdir() if p != sheet)
            self.assertLessEqual(len(others), 1, f"run {run}: at most one other file, saw {others}")
            cut_short += len(others)
        print(f"{cut_short} of {KILLS} kills came half-way through a save", file=sys.stderr)
        self.assertGreater(len(sheet.read_bytes()), len(harness.sheet_bytes([""] + rest)), "the saves were made")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
