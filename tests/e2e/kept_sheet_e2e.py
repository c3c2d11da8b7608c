"""The pupil's sheet kept whole, with the real player under Wine and Xvfb:
by a run that cannot play the quiz it was written for (a definition that
does not decode, one that a damaged resource directory puts out of reach),
and by a second copy of the quiz started while the first runs."""
import struct
import sys
import unittest

import harness

DEFINITION_DAMAGED = "Erreur dans le décryptage des reponses"
QUIZ_DAMAGED = "ce quiz est endommagé et ce fichier garde vos réponses précédentes."
HELD_ELSEWHERE = ("Ce quiz est déjà ouvert dans une autre fenêtre : vos réponses de cette fenêtre ne seront pas "
                  "enregistrées.")
WM_CLOSE = 0x10


def sheet_of(lines):
    return b"".join(line.encode("cp1252") + b"\r\n" for line in lines)


def damaged_definition_entry(exe: bytes, renumber=False) -> bytes:
    """The exe with the language entry of PATCH 104 leading past its resource
    section, or with PATCH 104 renumbered 0 (the definition then absent)."""
    data = bytearray(exe)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    rsrc_rva = struct.unpack_from("<I", data, optional + 112 + 16)[0]
    rsrc = None
    for i in range(count):
        vsize, va, _raw_size, raw = struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8)
        if va <= rsrc_rva < va + vsize:
            rsrc = raw + rsrc_rva - va

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, rsrc + directory + 12)
        for i in range(named + numbered):
            at = rsrc + directory + 16 + 8 * i
            yield at, *struct.unpack_from("<II", data, at)

    def name(field):
        at = rsrc + (field & 0x7FFFFFFF)
        length = struct.unpack_from("<H", data, at)[0]
        return data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()

    patch = next(t for _, n, t in entries(0) if n & 0x80000000 and name(n) == "PATCH")
    entry_at, _, definition = next(e for e in entries(patch & 0x7FFFFFFF) if e[1] == 104)
    if renumber:
        struct.pack_into("<I", data, entry_at, 0)
        return bytes(data)
    language_at = next(entries(definition & 0x7FFFFFFF))[0]
    struct.pack_into("<I", data, language_at + 4, 0x7FFFFFFF)
    return bytes(data)


class KeptSheetTest(harness.SessionTestCase):
    SESSION = "kept_sheet"

    def expect_one_message(self, text, what):
        boxes = self.session.message_boxes(wait_ms=int(harness.START_TIMEOUT * 1000))
        self.assertEqual(len(boxes), 1, f"{what}: one message box, saw {boxes}")
        caption, texts = boxes[0]
        self.assertEqual(caption, "Zembo", what)
        self.assertTrue(any(text in t for t in texts), f"{what}: {text!r} in {texts}")
        self.assertTrue(self.session.press_ok())

    def check_sheet_kept(self, exe, workdir, boxes=2, start_message=DEFINITION_DAMAGED):
        """Started on a pupil's 12-line sheet, answered, closed: the sheet as it was."""
        kept = sheet_of([f"réponse {k}" for k in range(1, 13)])
        (workdir / (exe.name[:-3] + "txt")).write_bytes(kept)
        player = self.session.start_player(exe, workdir)
        self.addCleanup(player.kill)
        if start_message:
            self.expect_one_message(start_message, "at start")
        tree = player.wait_ready(boxes=boxes)
        self.assertEqual(len(tree.boxes()), boxes, "the boxes of the defaults or of the built-in quiz")
        self.assertEqual(self.session.message_boxes(), [], "no other message at start")
        player.click_control(tree.board_control(4001))
        player.type_text("Paris")
        player.key("Return")
        player.key("alt+F4", settle=0)
        self.expect_one_message(QUIZ_DAMAGED, "on closing")
        self.assertEqual(player.wait_exit(), 0)
        self.assertEqual(player.sheet.read_bytes(), kept)
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), [player.sheet.name])

    def test_a_definition_that_does_not_decode_leaves_the_sheet_as_it_was(self):
        self.check_sheet_kept(self.session.exe("quiz_damaged"), self.session.workdir("damaged"))

    def test_a_definition_out_of_reach_is_reported_and_leaves_the_sheet_as_it_was(self):
        workdir = self.session.workdir("unreachable")
        exe = self.session.workdir("unreachable-exe") / "unreachable.exe"
        exe.write_bytes(damaged_definition_entry(self.session.exe("quiz_text30").read_bytes()))
        self.check_sheet_kept(exe, workdir)

    def test_the_built_in_quiz_in_an_exe_whose_definition_is_gone_leaves_the_sheet_as_it_was(self):
        workdir = self.session.workdir("renumbered")
        exe = self.session.workdir("renumbered-exe") / "renumbered.exe"
        exe.write_bytes(damaged_definition_entry(self.session.exe("quiz_text30").read_bytes(), renumber=True))
        self.check_sheet_kept(exe, workdir, boxes=7, start_message=None)

    def test_a_second_copy_says_the_quiz_is_open_elsewhere_and_the_sheet_keeps_the_firsts_answers(self):
        workdir = self.session.workdir("two-copies")
        exe = self.session.exe("quiz_text30")
        sheet = workdir / "quiz_text30.txt"
        sheet.write_bytes(sheet_of(["Paris"] + [""] * 29))
        first, tree = self.start("quiz_text30", workdir, boxes=30)
        first_window = tree.top.hwnd
        player_tree = first.page_board_right()
        first.click_control(player_tree.board_control(4002))
        first.type_text("Rome")
        first.key("Return")

        second = self.session.start_player(exe, workdir)
        self.addCleanup(second.kill)
        self.expect_one_message(HELD_ELSEWHERE, "the second copy")
        tree = second.wait_ready(boxes=30)
        self.assertEqual(tree.board_control(4001).text, "Paris", "the second copy reads the sheet all the same")
        # The second window lies on top of the first: the pupil practises in it.
        tree = second.page_board_right()
        second.click_control(tree.board_control(4003))
        second.type_text("Lyon")
        second.key("Return")
        self.assertEqual(self.session.message_boxes(), [], "said once")
        second.screenshot("second-copy")

        # The first closes first; in the second, the last to close, nothing is saved.
        self.session.probe("post", str(first_window), str(WM_CLOSE), "0", "0")
        self.assertEqual(first.wait_exit(), 0)
        self.session.probe("post", str(second.tree().top.hwnd), str(WM_CLOSE), "0", "0")
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(self.session.message_boxes(), [])
        self.assertEqual(sheet.read_bytes(), sheet_of(["Paris", "Rome"] + [""] * 28))
        self.assertEqual(sorted(p.name for p in workdir.iterdir()), [sheet.name], "the lock is gone with its holders")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
