"""Audio and video quizzes as a person plays them: play and stop clicked with
the mouse, an answer typed, the window closed, with the clip files in the
working directory checked at each step. The real exe under Wine and Xvfb."""
import pathlib
import sys
import time
import unittest

import harness

AUDIO = "quiz_media_audio"
VIDEO = "quiz_media_video"
QUESTIONS = 4
PLAY, STOP, HOST = 6000, 7000, 9900
VIDEO_AREA = (260, 210)    # the free space above a video cell's buttons
NOT_OURS = b"made by another program"


def clip_files(workdir: pathlib.Path):
    return sorted(p.name for p in workdir.iterdir() if p.name.startswith("zembo"))


def clip_bytes(kind: str, clip: int) -> bytes:
    extension = "mp3" if kind == AUDIO else "avi"
    folder = harness.env_path("ZEMBO_BIN").parent / "e2e-fixtures" / kind  # the quiz folder built into the exe
    return (folder / f"clip{clip}.{extension}").read_bytes()


class MediaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session("media")
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def start(self, exe_name, label, strangers=()):
        workdir = self.session.workdir(label)
        for name in strangers:
            (workdir / name).write_bytes(NOT_OURS)
        player = self.session.start_player(self.session.exe(exe_name), workdir)
        self.addCleanup(player.kill)  # a failed test must not leave a player behind the next one
        return player, player.wait_ready(boxes=QUESTIONS), workdir

    def click(self, player, control_id, settle=0.6):
        player.click_control(player.tree().board_control(control_id), settle=settle)

    def wait_for(self, condition, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.1)
        self.fail(what)

    def activate_main_window(self, player):
        """Under Wine the video plays in a top-level window of its own that takes
        the activation; a person clicks the player's caption to go back."""
        left, top, _, _ = player.tree().top.rect
        player.click(left + 150, top + 10)

    def assertStrangersKept(self, workdir, strangers):
        for name in strangers:
            self.assertEqual((workdir / name).read_bytes(), NOT_OURS, f"{name}, made by someone else, was touched")

    def test_audio_clips_play_one_at_a_time_and_leave_nothing_behind(self):
        strangers = ("zembo.mp3", "zembo4.mp3", "zembo2.avi")
        player, tree, workdir = self.start(AUDIO, "audio", strangers)
        self.assertEqual(clip_files(workdir), sorted(strangers), "start-up wrote or removed clip files")
        host = tree.board_control(HOST)
        self.assertEqual(host.size, (0, 0), "an audio quiz shows the player's host window")

        self.click(player, PLAY + 1)
        self.wait_for(lambda: (workdir / "zembo1.mp3").exists(), "play 1 wrote no zembo1.mp3")
        self.assertEqual((workdir / "zembo1.mp3").read_bytes(), clip_bytes(AUDIO, 1))

        self.click(player, PLAY + 2)
        self.wait_for(lambda: not (workdir / "zembo1.mp3").exists(), "play 2 left zembo1.mp3")
        self.assertEqual((workdir / "zembo2.mp3").read_bytes(), clip_bytes(AUDIO, 2))

        self.click(player, STOP + 1)  # any stop button stops whatever plays
        self.wait_for(lambda: not (workdir / "zembo2.mp3").exists(), "stop left zembo2.mp3")

        self.click(player, PLAY + 1)
        self.wait_for(lambda: (workdir / "zembo1.mp3").exists(), "play 1 after a stop wrote no zembo1.mp3")
        player.click_control(player.tree().board_control(4001))
        player.type_text("un")
        player.key("Return")
        tree = player.tree()
        self.assertEqual(tree.text(5001), "BRAVO")
        self.assertEqual(tree.score(), " 1 / 4")
        player.screenshot("audio-answered-while-playing")
        self.assertStrangersKept(workdir, strangers)

        self.assertEqual(player.close(), 0)
        self.assertFalse((workdir / "zembo1.mp3").exists(), "the playing clip's file outlived the exit")
        self.assertEqual(clip_files(workdir), sorted(strangers))
        self.assertStrangersKept(workdir, strangers)
        self.assertEqual(player.sheet.read_bytes(), b"un\r\n\r\n\r\n\r\n")

    def test_video_plays_in_the_free_space_of_its_cell(self):
        strangers = ("zembo3.avi",)
        player, tree, workdir = self.start(VIDEO, "video", strangers)
        self.assertFalse(tree.board_control(HOST).size[0] > 0 and tree.board_control(HOST).visible,
                         "the video host shows before any play")

        for clip in (1, 2):
            self.click(player, PLAY + clip, settle=1.0)
            name = f"zembo{clip}.avi"
            self.wait_for(lambda: (workdir / name).exists(), f"play {clip} wrote no {name}")
            self.assertEqual((workdir / name).read_bytes(), clip_bytes(VIDEO, clip))
            tree = player.tree()
            button, host = tree.board_control(PLAY + clip), tree.board_control(HOST)
            x, y, _, _ = button.place
            self.assertEqual(host.place, (x, y - VIDEO_AREA[1], *VIDEO_AREA), f"video {clip}'s place")
            self.assertTrue(host.visible, f"video {clip}: host window hidden")
            player.screenshot(f"video-{clip}-playing")
        self.assertFalse((workdir / "zembo1.avi").exists(), "play 2 left zembo1.avi")

        self.click(player, STOP + 1)
        self.wait_for(lambda: not (workdir / "zembo2.avi").exists(), "stop left zembo2.avi")
        self.assertFalse(player.tree().board_control(HOST).visible, "the video's place stays after stop")

        player.click_control(player.tree().board_control(4001))
        player.type_text("testsrc")
        player.key("Return")
        self.assertEqual(player.tree().text(5001), "BRAVO")
        self.click(player, PLAY + 1)
        self.wait_for(lambda: (workdir / "zembo1.avi").exists(), "play 1 after a stop wrote no zembo1.avi")
        self.activate_main_window(player)
        self.assertEqual(player.close(), 0)
        self.assertEqual(clip_files(workdir), list(strangers))
        self.assertStrangersKept(workdir, strangers)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
