"""Audio and video quizzes as a person plays them: play and stop clicked with
the mouse, an answer typed, the window closed. Clips go to a run folder of
the player's own in the Wine user's temporary folder, never to the working
directory, whose files of the clips' old names keep their bytes. The real
exe under Wine and Xvfb."""
import contextlib
import os
import pathlib
import shutil
import struct
import subprocess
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
LOCK = "run.lock"
BLACK, LIGHT_GREY = (0, 0, 0), (192, 192, 192)


def clip_bytes(kind: str, clip: int) -> bytes:
    extension = "mp3" if kind == AUDIO else "avi"
    folder = harness.env_path("ZEMBO_BIN").parent / "e2e-fixtures" / kind  # the quiz folder built into the exe
    return (folder / f"clip{clip}.{extension}").read_bytes()


def icon_black_pixels(name: str) -> int:
    """The black pixels of one of our two-colour 32 x 32 icons (resources/)."""
    data = (harness.env_path("ZEMBO_ROOT") / "resources" / name).read_bytes()
    offset = struct.unpack_from("<I", data, 18)[0]
    width, double_height, _, bits = struct.unpack_from("<IiHH", data, offset + 4)
    assert (width, double_height, bits) == (32, 64, 1), f"{name} is not a two-colour 32 x 32 icon"
    xor = data[offset + 40 + 8:offset + 40 + 8 + 4 * 32]  # after the header and the two palette entries
    return sum(bin(byte).count("1") for byte in xor)


@contextlib.contextmanager
def read_only(folder: pathlib.Path):
    """A folder where no new file can be made: immutable as root (root writes
    through mode bits, under Wine too), mode 555 otherwise."""
    as_root = os.geteuid() == 0
    if as_root:
        subprocess.run(["chattr", "+i", str(folder)], check=True)
    else:
        folder.chmod(0o555)
    try:
        yield
    finally:
        if as_root:
            subprocess.run(["chattr", "-i", str(folder)], check=True)
        else:
            folder.chmod(0o755)


class MediaTest(harness.SessionTestCase):
    SESSION = "media"

    def setUp(self):
        self.clean_run_folders()
        self.addCleanup(self.clean_run_folders)

    def clean_run_folders(self):
        for folder in self.session.run_folders():
            shutil.rmtree(folder, ignore_errors=True)

    def run_folders(self):
        return self.session.run_folders()

    def clips(self):
        return self.session.clip_files()

    def playing(self, clip, extension):
        """The one clip file there is, once it is clip's."""
        found = self.clips()
        if len(found) != 1:
            return None
        name, path = next(iter(found.items()))
        return path if name.startswith(f"zembo{clip}-") and name.endswith(f".{extension}") else None

    def start_media(self, exe_name, workdir, strangers=()):
        for name in strangers:
            (workdir / name).write_bytes(NOT_OURS)
        return self.start(exe_name, workdir, boxes=QUESTIONS)

    def click(self, player, control_id, settle=0.6):
        player.click_control(player.tree().board_control(control_id), settle=settle)

    def wait_for(self, condition, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = condition()
            if found:
                return found
            time.sleep(0.1)
        self.fail(what)

    def close_through_messages(self, player):
        """Alt+F4; a message about the answer sheet (a folder that takes no new
        file) is acknowledged like a person does, and the exit code comes."""
        player.key("alt+F4", settle=0)
        deadline = time.monotonic() + harness.EXIT_TIMEOUT
        while player.running() and time.monotonic() < deadline:
            self.session.press_ok(wait_ms=500)
        return player.wait_exit()

    def activate_main_window(self, player):
        """Under Wine the video plays in a top-level window of its own that takes
        the activation; a person clicks the player's caption to go back."""
        left, top, _, _ = player.tree().top.rect
        player.click(left + 150, top + 10)

    def assertStrangersKept(self, workdir, strangers):
        for name in strangers:
            self.assertEqual((workdir / name).read_bytes(), NOT_OURS, f"{name}, made by someone else, was touched")

    def assertNothingInTemp(self):
        self.assertEqual(self.run_folders(), [], "run folders left in the temporary folder")

    def test_audio_clips_play_one_at_a_time_and_leave_nothing_behind(self):
        strangers = ("zembo1.mp3", "zembo2.mp3", "zembo.mp3", "zembo4.mp3", "zembo2.avi")
        workdir = self.session.workdir("audio")
        player, tree = self.start_media(AUDIO, workdir, strangers)
        # Start-up makes one file: the sheet's lock, held while the quiz runs.
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), sorted(strangers + (player.sheet.name + ".zembo.lock",)),
                         "start-up wrote files")
        self.assertEqual(self.run_folders(), [], "a run folder before any play")
        host = tree.board_control(HOST)
        self.assertEqual(host.size, (0, 0), "an audio quiz shows the player's host window")
        shot = player.screenshot("audio-at-start")
        for control_id, icon in ((PLAY + 1, "play.ico"), (STOP + 1, "stop.ico")):
            colours = shot.colours_in(tree.board_control(control_id).rect, inset=0)
            self.assertEqual(colours.get(BLACK, 0), icon_black_pixels(icon), f"{icon}'s symbol is not whole on its button")
            self.assertIn(LIGHT_GREY, colours, f"{icon} shows no light grey ground")

        self.click(player, PLAY + 1)
        first = self.wait_for(lambda: self.playing(1, "mp3"), "play 1 wrote no clip file")
        self.assertEqual(first.read_bytes(), clip_bytes(AUDIO, 1))
        self.assertTrue((first.parent / LOCK).exists(), "the run folder has no lock")

        self.click(player, PLAY + 2)
        second = self.wait_for(lambda: self.playing(2, "mp3"), "play 2 left clip 1 or wrote no clip 2")
        self.assertEqual(second.read_bytes(), clip_bytes(AUDIO, 2))

        self.click(player, STOP + 1)  # any stop button stops whatever plays
        self.wait_for(lambda: not self.clips(), "stop left the clip's file")

        self.click(player, PLAY + 1)
        self.wait_for(lambda: self.playing(1, "mp3"), "play 1 after a stop wrote no clip file")
        player.click_control(player.tree().board_control(harness.box_id(1)))
        player.type_text("un")
        player.key("Return")
        tree = player.tree()
        self.assertEqual(tree.text(harness.verdict_id(1)), "BRAVO")
        self.assertEqual(tree.score(), " 1 / 4")
        player.screenshot("audio-answered-while-playing")
        self.assertStrangersKept(workdir, strangers)

        self.assertEqual(player.close(), 0)
        self.assertNothingInTemp()
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), sorted(strangers + (player.sheet.name,)))
        self.assertStrangersKept(workdir, strangers)
        self.assertEqual(player.sheet.read_bytes(), b"un\r\n\r\n\r\n\r\n")

    def test_clips_play_from_a_read_only_working_directory(self):
        workdir = self.session.workdir("read-only")
        (workdir / "zembo1.mp3").write_bytes(NOT_OURS)
        with read_only(workdir):
            with contextlib.suppress(OSError), open(workdir / "probe", "xb"):
                self.skipTest("this folder still takes new files")
            player, _ = self.start_media(AUDIO, workdir)
            self.click(player, PLAY + 1)
            clip = self.wait_for(lambda: self.playing(1, "mp3"), "no clip written with a read-only working directory")
            self.assertEqual(clip.read_bytes(), clip_bytes(AUDIO, 1))
            player.screenshot("audio-read-only-folder-playing")
            self.assertEqual(self.close_through_messages(player), 0)
            self.assertNothingInTemp()
            self.assertEqual([p.name for p in workdir.iterdir()], ["zembo1.mp3"])
            self.assertEqual((workdir / "zembo1.mp3").read_bytes(), NOT_OURS)

    def test_a_killed_runs_folder_goes_at_the_next_run(self):
        workdir = self.session.workdir("killed")
        player, _ = self.start_media(AUDIO, workdir)
        self.click(player, PLAY + 2)
        left = self.wait_for(lambda: self.playing(2, "mp3"), "play 2 wrote no clip file")
        player.kill()
        self.assertTrue(left.exists(), "the killed run's clip is gone already")

        player, _ = self.start_media(AUDIO, workdir)
        self.assertFalse(left.parent.exists(), "the next run left the killed run's folder")
        self.click(player, PLAY + 2)
        self.wait_for(lambda: self.playing(2, "mp3"), "the next run plays no clip")
        self.assertEqual(player.close(), 0)
        self.assertNothingInTemp()

    def test_without_the_control_host_library_the_player_says_so(self):
        workdir = self.session.workdir("no-atl")
        sheet = workdir / "quiz_media_audio.txt"
        sheet.write_bytes(b"un\r\ndeux\r\n\r\n\r\n")
        exe = self.session.exe(AUDIO)
        env = self.session.wine_env()
        env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml,atl=")  # no atl.dll
        process = subprocess.Popen(["timeout", "-k", "5", "240", "setarch", "-R", "wine", str(exe)], cwd=workdir, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        player = harness.Player(self.session, exe, workdir, process)
        self.session.players.append(player)
        self.addCleanup(player.kill)

        boxes = self.session.message_boxes(wait_ms=int(harness.START_TIMEOUT * 1000))
        player.screenshot("no-media-player-message")
        self.assertEqual(len(boxes), 1, f"one message box, got {boxes}")
        caption, texts = boxes[0]
        self.assertEqual(caption, "Zembo")
        self.assertTrue(any("ne peuvent pas être joués sur cet ordinateur" in t for t in texts), texts)
        self.assertTrue(self.session.press_ok())
        tree = player.wait_ready(boxes=0)
        self.assertEqual(self.session.message_boxes(), [], "only one message per start")
        self.assertEqual(tree.boxes(), [], "answer boxes without a player")
        player.screenshot("no-media-player-board")
        self.assertEqual(player.close(), 0)
        self.assertEqual(sheet.read_bytes(), b"un\r\ndeux\r\n\r\n\r\n", "the sheet was rewritten")
        self.assertNothingInTemp()

    def test_video_plays_in_the_free_space_of_its_cell(self):
        strangers = ("zembo1.avi", "zembo3.avi")
        workdir = self.session.workdir("video")
        player, tree = self.start_media(VIDEO, workdir, strangers)
        self.assertFalse(tree.board_control(HOST).size[0] > 0 and tree.board_control(HOST).visible,
                         "the video host shows before any play")

        for clip in (1, 2):
            self.click(player, PLAY + clip, settle=1.0)
            path = self.wait_for(lambda: self.playing(clip, "avi"), f"play {clip} wrote no clip file or left another")
            self.assertEqual(path.read_bytes(), clip_bytes(VIDEO, clip))
            tree = player.tree()
            button, host = tree.board_control(PLAY + clip), tree.board_control(HOST)
            x, y, _, _ = button.place
            self.assertEqual(host.place, (x, y - VIDEO_AREA[1], *VIDEO_AREA), f"video {clip}'s place")
            self.assertTrue(host.visible, f"video {clip}: host window hidden")
            player.screenshot(f"video-{clip}-playing")

        self.click(player, STOP + 1)
        self.wait_for(lambda: not self.clips(), "stop left the video's file")
        self.assertFalse(player.tree().board_control(HOST).visible, "the video's place stays after stop")

        player.click_control(player.tree().board_control(harness.box_id(1)))
        player.type_text("testsrc")
        player.key("Return")
        self.assertEqual(player.tree().text(harness.verdict_id(1)), "BRAVO")
        self.click(player, PLAY + 1)
        self.wait_for(lambda: self.playing(1, "avi"), "play 1 after a stop wrote no clip file")
        self.activate_main_window(player)
        self.assertEqual(player.close(), 0)
        self.assertNothingInTemp()
        self.assertStrangersKept(workdir, strangers)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
