"""Playing the real player with real keyboard and mouse input: judging on
Enter, Tab and clicks, the verdict colours on screen, F1 and F2, scrolling by
keys and wheel, whole quizzes played by keyboard alone, and everything kept
from one run to the next."""
import sys
import unittest

import harness

TEXT30_HEIGHT = 5 + 25 * 30           # content height of the 30-row list
WHEEL_NOTCH_OVER_BOARD = 100          # the board and then the main window each scroll one 50-pixel line
COLOURS = ["rouge", "bleu", "vert", "jaune", "orange", "violet", "rose", "marron", "gris", "noir", "blanc", "cyan"]
NUMBERS = ["un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix", "onze", "douze"]


def label_strip(window, width=8):
    """A strip at the label's left end, clear of its centred text."""
    left, top, right, bottom = window.rect
    return (left, top, min(right, left + width + 6), bottom)


def shows_much_of(rect, clip, least=20):
    """Whether at least least x least pixels of rect lie inside clip."""
    return min(rect[2], clip[2]) - max(rect[0], clip[0]) > least and \
        min(rect[3], clip[3]) - max(rect[1], clip[1]) > least


class PlayingTest(harness.SessionTestCase):
    SESSION = "playing"

    def assertColour(self, shot, window, expected, what):
        seen = shot.main_colour(label_strip(window), inset=2)
        self.assertTrue(harness.near(seen, expected, 8), f"{what}: expected colour {expected}, saw {seen}")

    def test_enter_tab_and_clicks_judge_and_colour_the_verdicts(self):
        workdir = self.session.workdir("judging")
        player, tree = self.start("quiz_text30", workdir, boxes=30)
        tree = player.page_board_right()
        self.assertTrue(tree.board_control(harness.verdict_id(1)).rect[2] <= tree.board.client[2], "verdicts in view")
        player.click_control(tree.board_control(harness.box_id(1)))
        player.type_text("  paris ")
        player.key("Return")
        after = player.tree()
        self.assertEqual(after.text(harness.verdict_id(1)), "BRAVO", "Enter judges the box")
        self.assertEqual(after.board_control(harness.box_id(1)).text, "Paris", "a right answer is rewritten as stored")
        self.assertEqual((after.score(), after.code()), (" 1 / 30", "CODE01"))
        player.type_text("!")
        self.assertEqual(player.tree().board_control(harness.box_id(1)).text, "Paris!", "typing on after a rewrite goes at the end")
        player.key("BackSpace")

        player.key("Tab")
        player.type_text("Mroe")
        player.key("Return")
        player.key("Tab")
        player.type_text("Berlim")
        player.key("Tab")                                  # leaving by Tab judges
        player.type_text("xyz")
        player.key("Return")
        player.click_control(tree.board_control(harness.box_id(6)))     # a click elsewhere judges box 4
        player.type_text("Athènes")
        player.key("Return")
        player.click_control(tree.board_control(harness.box_id(7)))
        player.type_text("Vienn")
        player.click_control(tree.header_control(27))      # another dialog's button takes the focus
        tree = player.tree()
        shot = player.screenshot("text-list-verdict-colours")

        expected = {1: "BRAVO", 2: "Anagramme", 3: "Quasiment", 4: "FAUX", 5: "?", 6: "BRAVO", 7: "Quasiment"}
        verdicts = tree.verdicts()
        self.assertEqual({k: verdicts[k] for k in expected}, expected)
        boxes = [b.text for b in tree.boxes()]
        self.assertEqual(boxes[:7], ["Paris", "Mroe", "Berlim", "xyz", "", "Athènes", "Vienn"],
                         "no Enter or Tab character reaches a box")
        self.assertEqual((tree.score(), tree.code()), (" 2 / 30", "CODE02"))

        tone = harness.constants()["colours"]
        for k, colour in [(1, tone["right"]), (2, tone["anagram"]), (3, tone["hint"]), (4, tone["wrong"]), (7, tone["hint"])]:
            self.assertColour(shot, tree.board_control(harness.verdict_id(k)), colour, f"verdict {expected[k]!r}")
        face = shot.main_colour(tree.header_control(27).rect, inset=4)
        self.assertColour(shot, tree.board_control(harness.verdict_id(5)), face, "'?' in the system's dialog colours")

        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(boxes))
        again, tree2 = self.start("quiz_text30", workdir, boxes=30)
        self.assertEqual([b.text for b in tree2.boxes()], boxes, "reopened: the same texts")
        self.assertEqual(tree2.verdicts(), verdicts, "reopened: the same verdicts")
        self.assertEqual((tree2.score(), tree2.code()), (" 2 / 30", "CODE02"))
        self.assertEqual(again.close(), 0)

    def test_f2_saves_without_judging_and_f1_puts_a_text_only_where_it_is_right(self):
        workdir = self.session.workdir("f1-f2")
        player, tree = self.start("quiz_text30", workdir, boxes=30)
        tree = player.page_board_right()
        player.click_control(tree.board_control(harness.box_id(1)))
        player.type_text("Paris")
        player.key("Return")
        player.click_control(tree.board_control(harness.box_id(3)))
        player.type_text("Berlim")
        player.click_control(tree.board_control(harness.box_id(2)))
        player.type_text("Oslo")
        player.key("F2")
        typed = ["Paris", "Oslo", "Berlim"] + [""] * 27
        self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(typed), "F2 writes the sheet")
        self.assertEqual(player.tree().text(harness.verdict_id(2)), "?", "F2 does not judge")

        player.key("F1", settle=1.0)
        tree = player.tree()
        player.screenshot("text-list-after-f1")
        boxes = [b.text for b in tree.boxes()]
        self.assertEqual(boxes, typed[:12] + ["Oslo"] + typed[13:],
                         "F1 puts the text only where it is right; every other box keeps its text")
        verdicts = tree.verdicts()
        self.assertEqual((verdicts[1], verdicts[3], verdicts[13]), ("BRAVO", "Quasiment", "BRAVO"))
        self.assertEqual(verdicts[2], "?", "the box where F1 was pressed is not judged by it")
        self.assertEqual(tree.focus.id, harness.box_id(2), "F1 keeps the focus")
        self.assertEqual((tree.score(), tree.code()), (" 2 / 30", "CODE02"))
        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(boxes))

    def test_page_and_arrow_keys_and_the_wheel_scroll_the_board(self):
        workdir = self.session.workdir("scrolling")
        player, tree = self.start("quiz_text30", workdir, boxes=30)
        board = tree.board
        visible = board.client[3] - board.client[1]
        page = visible - 1
        largest = TEXT30_HEIGHT - visible

        def offset():
            return 5 - player.tree().board_control(harness.box_id(1)).place[1]

        player.focus()
        self.assertEqual(offset(), 0)
        steps = [("Down", lambda p: min(p + page, largest)),
                 ("Page_Down", lambda p: min(p + page, largest)),
                 ("wheel up", lambda p: max(p - WHEEL_NOTCH_OVER_BOARD, 0)),
                 ("wheel down", lambda p: min(p + WHEEL_NOTCH_OVER_BOARD, largest)),
                 ("Page_Up", lambda p: max(p - page, 0)),
                 ("Up", lambda p: max(p - page, 0))]
        position = 0
        for step, rule in steps:
            if step.startswith("wheel"):
                x, y = board.centre
                player.wheel(x, y, -1 if step == "wheel up" else 1)
            else:
                player.key(step)
            position = rule(position)
            self.assertEqual(offset(), position, f"after {step}: page {page}, largest position {largest}")
            if step == "Page_Down":
                player.screenshot("text-list-scrolled-to-end")
        self.assertEqual(player.close(), 0)

    def test_a_text_list_is_played_to_the_end_by_keyboard_alone(self):
        workdir = self.session.workdir("keyboard-text")
        player, tree = self.start("quiz_text30", workdir, boxes=30)
        player.focus()
        for answer in harness.CAPITALS:
            player.type_text(answer.lower(), settle=0)
            player.key("Tab", settle=0.05)
        tree = player.tree()
        player.screenshot("text-list-all-solved")
        self.assertEqual(tree.verdicts(), {k: "BRAVO" for k in range(1, 31)})
        self.assertEqual((tree.score(), tree.code()), (" 30 / 30", "CODE30"))
        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(harness.CAPITALS))

    def test_a_two_answer_picture_quiz_is_played_to_the_end_by_keyboard_alone(self):
        workdir = self.session.workdir("keyboard-pictures")
        player, tree = self.start("quiz_pictures12", workdir, boxes=24)
        player.screenshot("pictures-two-answers-first-start")
        self.assertEqual((tree.score(), tree.code()), (" 0 / 12", harness.no_code()))
        player.focus()
        for colour, number in zip(COLOURS, NUMBERS):
            for answer in (colour, number):
                player.type_text(answer, settle=0)
                player.key("Tab", settle=0.05)
        tree = player.tree()
        shot = player.screenshot("pictures-two-answers-all-solved")
        self.assertEqual(set(tree.verdicts().values()), {"BRAVO"})
        self.assertEqual((tree.score(), tree.code()), (" 12 / 12", "PIC12"))
        for i, (colour, number) in enumerate(zip(COLOURS, NUMBERS), start=1):
            self.assertEqual(tree.board_control(harness.explanation_id(i)).text, f"Le {colour} numéro {number}", f"question {i}")
        # The board followed the focus to the last box: the pictures in view there.
        client = tree.board.client
        in_view = [i for i in range(1, 13) if shows_much_of(tree.board_control(9900 + i).rect, client)]
        self.assertTrue(in_view, "some reveal picture in view")
        for i in in_view:
            seen = shot.main_colour(tree.board_control(9900 + i).rect, clip=client)
            self.assertTrue(harness.near(seen, (0, 0, 0)), f"question {i} shows its black reveal picture, not {seen}")
        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.read_bytes(),
                         harness.sheet_bytes([a for pair in zip(COLOURS, NUMBERS) for a in pair]))

    def test_a_right_answer_reveals_the_picture_of_a_one_answer_quiz(self):
        workdir = self.session.workdir("one-answer-pictures")
        player, tree = self.start("quiz_pictures4", workdir, boxes=4)
        before = player.screenshot("pictures-one-answer-first-start")
        picture, clip = tree.board_control(9901), tree.board.client
        self.assertTrue(harness.near(before.main_colour(picture.rect, clip=clip), (255, 165, 0)),
                        "question picture (orange)")
        player.click_control(tree.board_control(harness.box_id(1)))
        player.type_text("Chat")
        player.key("Return")
        after = player.screenshot("pictures-one-answer-revealed")
        tree = player.tree()
        self.assertEqual((tree.text(harness.verdict_id(1)), tree.board_control(harness.box_id(1)).text), ("BRAVO", "chat"))
        self.assertTrue(harness.near(after.main_colour(picture.rect, clip=clip), (0, 100, 0)),
                        "reveal picture (dark green)")
        self.assertEqual((tree.score(), tree.code()), (" 1 / 4", "A1"))
        self.assertEqual(player.close(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
