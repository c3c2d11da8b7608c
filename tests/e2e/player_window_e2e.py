"""The player's window as a person first sees it: start-up with and without an
answer sheet, the built-in quiz, a damaged quiz definition, closing and
starting again. The real exe under Wine and Xvfb, read with the probe."""
import sys
import unittest

import harness

SCREEN_W, SCREEN_H = 1024, 768
MAIN_SIZE = (544, 375)
TEXT30 = "quiz_text30"
PICTURES12 = "quiz_pictures12"
VERSION_TEXT = "(BETA) Réalisé avec la version 2.1.2"
BLACK = (0, 0, 0)


def client_size(window):
    left, top, right, bottom = window.client
    return right - left, bottom - top


class PlayerWindowTest(harness.SessionTestCase):
    SESSION = "player_window"

    def assertPlace(self, window, expected, what):
        self.assertEqual(window.place, tuple(expected), f"{what}: expected (x, y, w, h) {expected}, got {window.place}")

    def test_first_start_shows_an_unanswered_board_in_its_places(self):
        workdir = self.session.workdir("first-start")
        player, tree = self.start(TEXT30, workdir, boxes=30)
        player.screenshot("text-list-first-start")
        main = tree.top
        self.assertEqual(main.text, "Capitales d'Europe", "caption is the quiz title")
        self.assertEqual(main.size, MAIN_SIZE)
        self.assertEqual(main.rect[:2], ((SCREEN_W - MAIN_SIZE[0]) // 2, (SCREEN_H - MAIN_SIZE[1]) // 2),
                         "main window centred on the desktop")

        w, h = client_size(main)
        self.assertPlace(tree.header, (5, 2, w - 11, 49), "header bar")
        self.assertPlace(tree.board, (5, 50, w - 11, h - 68), "board")
        version = tree.one(8000, main)
        self.assertEqual(version.text, VERSION_TEXT)
        self.assertPlace(version, (w - 185, h - 16, 180, 15), "version label")

        self.assertEqual(tree.score(), " 0 / 30")
        self.assertEqual(tree.code(), harness.no_code())
        header = tree.header
        hw, _ = client_size(header)
        for control_id, text, place in [
            (29, "Capitales d'Europe", (110, 3, 220, 18)),
            (28, "Trouvez la capitale de chaque pays", (110, 19, hw - 324, 28)),
            (26, "Testeur", (hw - 107, 25, 105, 18)),
            (25, "Par :", (hw - 134, 25, 26, 18)),
            (27, "Sauver", (hw - 204, 25, 55, 18)),
            (31, " Code :", (10, 29, 36, 15)),
            (32, " 0 / 30", (10, 1, 80, 20)),
            (30, harness.no_code(), (47, 29, 50, 16)),
        ]:
            control = tree.header_control(control_id)
            self.assertEqual(control.text, text, f"header control {control_id}")
            self.assertPlace(control, place, f"header control {control_id}")
        self.assertPlace(tree.header_control(24), (hw - 134, 0, 115, 18), "link label")

        board = tree.board
        # The first box has the focus, so the board is scrolled just far enough
        # to show it and its verdict label.
        self.assertEqual(tree.focus.id, harness.box_id(1))
        dx = 610 - tree.board_control(harness.box_id(1)).place[0]
        self.assertEqual(820 - dx, client_size(board)[0], "scrolled right until the first verdict label shows")
        numbers = sorted(tree.all(153, board), key=lambda c: c.place[1])
        questions = sorted(tree.all(3000, board), key=lambda c: c.place[1])
        self.assertEqual(len(numbers), 30)
        self.assertEqual(len(questions), 30)
        self.assertEqual(questions[29].text, "Ukraine (100 %)", "a question text is shown as stored")
        self.assertEqual(questions[5].text, "Grèce")
        for i in range(1, 31):
            y = 5 + 25 * (i - 1)
            self.assertEqual(numbers[i - 1].text, f"{i}.")
            self.assertPlace(numbers[i - 1], (6 - dx, y + 2, 39, 17), f"number label {i}")
            self.assertPlace(questions[i - 1], (50 - dx, y, 550, 20), f"question text {i}")
            box = tree.board_control(harness.box_id(i))
            self.assertEqual((box.cls.lower(), box.text), ("edit", ""), f"answer box {i}")
            self.assertPlace(box, (610 - dx, y, 100, 20), f"answer box {i}")
            verdict = tree.board_control(harness.verdict_id(i))
            self.assertEqual(verdict.text, "?", f"verdict label {i}")
            self.assertPlace(verdict, (720 - dx, y, 100, 20), f"verdict label {i}")

        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.read_bytes(), b"\r\n" * 30, "closing writes one empty line per box")

    def test_a_sheet_is_judged_at_start_written_back_on_close_and_read_again(self):
        workdir = self.session.workdir("sheet")
        typed = ["  paris ", "Mroe", "Berlim", "Lyon", "", "Athènes"]
        (workdir / "quiz_text30.txt").write_bytes(harness.sheet_bytes(typed))
        expected_verdicts = {1: "BRAVO", 2: "Anagramme", 3: "Quasiment", 4: "FAUX", 5: "?", 6: "BRAVO"}
        expected_boxes = ["Paris", "Mroe", "Berlim", "Lyon", "", "Athènes"] + [""] * 24

        for run in ("first", "second"):
            player, tree = self.start(TEXT30, workdir, boxes=30)
            player.screenshot(f"text-list-sheet-{run}-run")
            verdicts = tree.verdicts()
            for k, word in expected_verdicts.items():
                self.assertEqual(verdicts[k], word, f"{run} run: verdict of box {k}")
            self.assertTrue(all(verdicts[k] == "?" for k in range(7, 31)), f"{run} run: boxes without a line")
            self.assertEqual([b.text for b in tree.boxes()], expected_boxes, f"{run} run: box texts")
            self.assertEqual(tree.score(), " 2 / 30")
            self.assertEqual(tree.code(), "CODE02")
            self.assertEqual(player.close(), 0)
            self.assertEqual(player.sheet.read_bytes(), harness.sheet_bytes(expected_boxes),
                             f"{run} run: the sheet holds the boxes as they are, a right answer in its stored form")

    def test_a_picture_sheet_reveals_text_and_picture_at_start(self):
        workdir = self.session.workdir("picture-sheet")
        # Question 1 right twice (revealed); 2 with a wrong second answer (counts,
        # not revealed); 3 with only its second answer right (does not count).
        (workdir / "quiz_pictures12.txt").write_bytes(harness.sheet_bytes(["rouge", "un", "bleu", "trois", "vret", "trois"]))
        player, tree = self.start(PICTURES12, workdir, boxes=24)
        shot = player.screenshot("pictures-two-answers-sheet")
        verdicts = tree.verdicts()
        self.assertEqual([verdicts[k] for k in range(1, 7)], ["BRAVO", "BRAVO", "BRAVO", "FAUX", "Anagramme", "BRAVO"])
        self.assertEqual(tree.score(), " 2 / 12")
        self.assertEqual(tree.code(), "PIC02")
        self.assertEqual(tree.board_control(harness.explanation_id(1)).text, "Le rouge numéro un")
        self.assertEqual(tree.board_control(harness.explanation_id(2)).text, "", "no reveal until both answers are right")
        self.assertEqual(tree.board_control(harness.explanation_id(3)).text, "")
        clip = tree.board.client
        revealed = shot.main_colour(tree.board_control(9901).rect, clip=clip)
        self.assertTrue(harness.near(revealed, BLACK), f"question 1 shows its black reveal picture, not {revealed}")
        kept = shot.main_colour(tree.board_control(9902).rect, clip=clip)
        self.assertFalse(harness.near(kept, BLACK), "question 2 keeps its own picture")
        self.assertEqual(player.close(), 0)

    def test_an_exe_without_a_definition_shows_the_built_in_quiz(self):
        workdir = self.session.workdir("built-in")
        player, tree = self.start("zembo-player", workdir, boxes=7)
        player.screenshot("built-in-quiz")
        self.assertEqual(self.session.message_boxes(), [], "no message for a missing definition")
        self.assertEqual(tree.top.text, "Nom du zembo")
        self.assertEqual(len(tree.boxes()), 7)
        self.assertEqual(tree.score(), " 0 / 7")
        self.assertEqual(tree.header_control(26).text, "Createur zembo")
        self.assertEqual(player.close(), 0)
        self.assertEqual(player.sheet.name, "zembo-player.txt")
        self.assertEqual(player.sheet.read_bytes(), b"\r\n" * 7)

    def test_a_damaged_definition_is_reported_and_the_player_goes_on(self):
        workdir = self.session.workdir("damaged")
        player = self.session.start_player(self.session.exe("quiz_damaged"), workdir)
        self.addCleanup(player.kill)
        boxes = self.session.message_boxes(wait_ms=int(harness.START_TIMEOUT * 1000))
        player.screenshot("damaged-definition-message")
        self.assertEqual(len(boxes), 1, f"one message box, got {boxes}")
        caption, texts = boxes[0]
        self.assertEqual(caption, "Zembo")
        self.assertIn("Erreur dans le décryptage des reponses", texts)
        self.assertTrue(self.session.press_ok())
        tree = player.wait_ready(boxes=2)
        self.assertEqual(self.session.message_boxes(), [], "only one message per start")
        self.assertEqual(tree.top.text, "nom du zembo", "the record keeps its defaults")
        self.assertEqual(len(tree.boxes()), 2)
        self.assertEqual(tree.score(), " 0 / 2")
        player.screenshot("damaged-definition-board")
        self.assertEqual(player.close(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
