"""The board as a person sees it, with real keyboard and mouse: the focused
box scrolled into view, also after any size change, with a text list's
question beside it and a grid's number beside its own cell, every control
painted after a resize, wheels of any resolution, and question numbers from
100 up. Screenshots at the default size and maximised are kept as artifacts."""
import sys
import unittest

import harness

TEXT30, TEXT120, PICTURES12 = "quiz_text30", "quiz_text120", "quiz_pictures12"
LIST_ROW_TOP, LIST_BOX_X, LIST_ROW_STEP = 5, 610, 25
NUMBER_PLACE_X, NUMBER_WIDTH = 6, 39          # the text list's widened number label
HEADER_COLOUR = (128, 128, 255)
WS_BORDER, ES_READONLY, SS_TYPE_MASK, SS_BITMAP = 0x00800000, 0x0800, 0x1F, 0x0E
VERTICAL_LINE = 50                            # pixels of one line request
WM_HSCROLL, SB_PAGELEFT = 0x114, 2
QUESTION_TEXT, NUMBER_LABEL = 3000, 153
QUESTION_SHOWN = 250                          # pixels of a question beside its box at the default size, at least
OVER_BOARD, OVER_MAIN = 2 * VERTICAL_LINE, VERTICAL_LINE  # one notch: board and main window each scroll a line


def inside(rect, area):
    return rect[0] >= area[0] and rect[1] >= area[1] and rect[2] <= area[2] and rect[3] <= area[3]


def union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def intersect(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


def shown_rect(tree, box_id):
    """A box with its verdict label, in screen coordinates."""
    return union(tree.board_control(box_id).rect, tree.board_control(box_id + 1000).rect)


def wanted_rect(tree, box_id):
    """What bringing a box into view shows: the box, its verdict and, when all
    of it fits, its question's number."""
    shown = shown_rect(tree, box_id)
    numbers = tree.all(NUMBER_LABEL, tree.board)
    per = len(tree.boxes()) // len(numbers) if numbers else 1
    question = (box_id - 4001) // per + 1
    number = next((n for n in numbers if n.text == f"{question}."), None)
    if number is None:
        return shown
    client = tree.board.client
    whole = union(shown, number.rect)
    fits = whole[2] - whole[0] <= client[2] - client[0] and whole[3] - whole[1] <= client[3] - client[1]
    return whole if fits else shown


def list_offset(tree):
    """The text list's scroll position, from where its first box is drawn."""
    x, y, _, _ = tree.board_control(harness.box_id(1)).place
    return (LIST_BOX_X - x, LIST_ROW_TOP - y)


def grid_offset(tree):
    """The grid's scroll position: its first column label is at x 3, its first picture (the row's tallest) at y 5."""
    column = min(tree.all(156, tree.board), key=lambda w: w.place[1])
    return (3 - column.place[0], 5 - tree.board_control(9901).place[1])


class BoardViewTest(harness.SessionTestCase):
    SESSION = "board_view"

    # The focused box in view -------------------------------------------------

    def assertFocusShown(self, tree, box_id, before, offset, what):
        """The focus is in box_id, the box and its verdict label are in view; when
        they were in view before, nothing scrolled; when not, the board scrolled
        just enough: the pair touches the edge it came in at."""
        focus = tree.focus
        self.assertIsNotNone(focus, f"{what}: no focus")
        self.assertEqual(focus.id, box_id, f"{what}: focus")
        client = tree.board.client
        now = wanted_rect(tree, box_id)
        self.assertTrue(inside(now, client), f"{what}: box {box_id}, its verdict and number {now} in view {client}")
        old_rect = wanted_rect(before, box_id)
        if inside(old_rect, before.board.client):
            self.assertEqual(offset(tree), offset(before), f"{what}: already in view, nothing scrolls")
            return
        moved_x, moved_y = (a != b for a, b in zip(offset(tree), offset(before)))
        self.assertTrue(moved_x or moved_y, f"{what}: out of view before, so the board scrolls")
        if moved_x:
            self.assertTrue(client[0] == now[0] or client[2] == now[2],
                            f"{what}: scrolled sideways just enough: {now} at an edge of {client}")
        if moved_y:
            self.assertTrue(client[1] == now[1] or client[3] == now[3],
                            f"{what}: scrolled just enough: {now} at the top or bottom of {client}")

    def step(self, player, before, action, box_id, offset, what):
        action()
        tree = player.tree()
        self.assertFocusShown(tree, box_id, before, offset, what)
        return tree

    def partly_shown_box(self, tree):
        """A box cut by an edge of the board's visible part, and a point on what shows of it."""
        client = tree.board.client
        for box in tree.boxes():
            seen = intersect(box.rect, client)
            if seen and seen != box.rect and seen[2] - seen[0] >= 6 and seen[3] - seen[1] >= 6:
                return box.id, ((seen[0] + seen[2]) // 2, (seen[1] + seen[3]) // 2)
        self.fail(f"no box cut by an edge of the board {client}")

    def f1_lands_in_view(self, player, offset, what, answers):
        """The answer of the first box is typed in the focused box, which is
        scrolled out of view below with the keys; F1 puts the text into the first
        box only and ends with the box where it was pressed just in view at the
        bottom."""
        focus = player.tree().focus.id
        player.type_text(answers[0])
        player.key("Page_Up", "Page_Up", "Page_Up")
        before = player.tree()
        self.assertFalse(inside(shown_rect(before, focus), before.board.client), f"{what}: box {focus} out of view")
        player.key("F1", settle=1.0)
        tree = player.tree()
        self.assertFocusShown(tree, focus, before, offset, what)
        self.assertEqual(shown_rect(tree, focus)[3], tree.board.client[3], f"{what}: shown at the bottom")
        expected = {4001: answers[0], focus: answers[0]}
        self.assertEqual({b.id: b.text for b in tree.boxes() if b.text}, expected,
                         f"{what}: F1 fills only the box it is right for")
        self.assertEqual(tree.verdicts()[1], "BRAVO", f"{what}: and judges it there")
        return tree

    def test_the_focused_box_of_a_text_list_is_always_in_view(self):
        player, tree = self.start(TEXT30, self.session.workdir("focus-text"), boxes=30)
        player.screenshot("text-list-focus-at-start")
        self.assertEqual(tree.focus.id, harness.box_id(1))
        self.assertTrue(inside(shown_rect(tree, harness.box_id(1)), tree.board.client), "start: box 1 and its verdict in view")
        self.assertEqual(shown_rect(tree, harness.box_id(1))[2], tree.board.client[2], "start: scrolled right just enough")
        self.assertEqual(list_offset(tree)[1], 0, "start: no vertical scroll")

        tree = self.step(player, tree, lambda: player.key("Tab"), harness.box_id(2), list_offset, "Tab")
        tree = self.step(player, tree, lambda: player.key("shift+Tab", "shift+Tab"), harness.box_id(30), list_offset,
                         "Shift+Tab around to the last box")
        player.screenshot("text-list-focus-last-box")
        tree = self.step(player, tree, lambda: player.key("shift+Tab"), harness.box_id(29), list_offset, "Shift+Tab, in view")
        player.key("Page_Up")
        tree = player.tree()
        box_id, point = self.partly_shown_box(tree)
        tree = self.step(player, tree, lambda: player.click(*point), box_id, list_offset, "a click on a cut box")
        player.key(*["shift+Tab"] * 5)
        self.f1_lands_in_view(player, list_offset, "F1 in a text list", ["Paris"])

        tree = player.maximise()
        player.key("Tab")
        tree = player.tree()
        player.screenshot("text-list-focus-maximised")
        self.assertTrue(inside(shown_rect(tree, tree.focus.id), tree.board.client), "maximised: the focus in view")
        self.assertEqual(player.close(), 0)

    def test_the_focused_box_of_a_picture_grid_is_always_in_view(self):
        player, tree = self.start(PICTURES12, self.session.workdir("focus-grid"), boxes=24)
        player.screenshot("pictures-focus-at-start")
        self.assertEqual(tree.focus.id, harness.box_id(1))
        self.assertTrue(inside(shown_rect(tree, harness.box_id(1)), tree.board.client), "start: box 1 in view")
        self.assertEqual(grid_offset(tree), (0, 0), "start: already in view, nothing scrolls")

        tree = self.step(player, tree, lambda: player.key("Tab"), harness.box_id(2), grid_offset, "Tab to the second answer")
        tree = self.step(player, tree, lambda: player.key("Tab"), harness.box_id(3), grid_offset, "Tab to the next cell")
        self.assertGreater(grid_offset(tree)[0], 0, "scrolled right")
        tree = self.step(player, tree, lambda: player.key("shift+Tab"), harness.box_id(2), grid_offset, "Shift+Tab back")
        tree = self.step(player, tree, lambda: player.key("shift+Tab", "shift+Tab"), harness.box_id(24), grid_offset,
                         "Shift+Tab around to the last box")
        player.screenshot("pictures-focus-last-box")
        box_id, point = self.partly_shown_box(tree)
        tree = self.step(player, tree, lambda: player.click(*point), box_id, grid_offset, "a click on a cut box")
        self.f1_lands_in_view(player, grid_offset, "F1 in a picture grid", ["rouge"])

        tree = player.maximise()
        player.key("shift+Tab")
        tree = player.tree()
        player.screenshot("pictures-focus-maximised")
        self.assertTrue(inside(shown_rect(tree, tree.focus.id), tree.board.client), "maximised: the focus in view")
        self.assertEqual(player.close(), 0)

    # Every control painted ---------------------------------------------------

    def free_colour(self, shot, tree, parent):
        """The parent's own background: a pixel of its client area under no child."""
        children = [w.rect for w in tree.children_of(parent) if w.visible]
        left, top, right, bottom = parent.client
        for y in range(top + 1, bottom - 1, 2):
            for x in range(left + 1, right - 1, 2):
                if 0 <= x < harness_screen()[0] and 0 <= y < harness_screen()[1] and \
                        not any(c[0] <= x < c[2] and c[1] <= y < c[3] for c in children):
                    return shot.pixel(x, y)
        self.fail(f"no free pixel in {parent}")

    @staticmethod
    def shows_something(w):
        if w.cls.lower() == "edit":
            return not (w.style & ES_READONLY) or bool(w.text.strip()) or bool(w.style & WS_BORDER)
        if w.cls.lower() == "static" and (w.style & SS_TYPE_MASK) == SS_BITMAP:
            return True
        return bool(w.text.strip()) or bool(w.style & WS_BORDER) or w.cls.lower() == "button"

    def assertAllPainted(self, player, name):
        tree = player.tree()
        shot = player.screenshot(name)
        screen = (0, 0) + harness_screen()
        checked = 0
        for parent in (tree.top, tree.header, tree.board):
            plain = HEADER_COLOUR if parent is tree.header else self.free_colour(shot, tree, parent)
            for w in tree.children_of(parent):
                if not w.visible or w.cls == "#32770" or not self.shows_something(w):
                    continue
                seen = intersect(w.rect, parent.client)
                seen = seen and intersect(seen, screen)
                if not seen or seen[2] - seen[0] < 1 or seen[3] - seen[1] < 1:
                    continue
                colours = shot.colours_in(seen, inset=0)
                drawn = sum(n for c, n in colours.items() if not harness.near(c, plain, 6))
                self.assertGreater(drawn, 0, f"{name}: {w} shows only its parent's background {plain}")
                checked += 1
        self.assertGreater(checked, 20, f"{name}: controls checked")
        return tree

    def test_every_control_is_painted_after_maximise_restore_widening_and_minimise(self):
        for quiz, boxes in ((TEXT30, 30), (PICTURES12, 24)):
            kind = "text-list" if quiz == TEXT30 else "pictures"
            player, tree = self.start(quiz, self.session.workdir(f"paint-{kind}"), boxes=boxes)
            default = tree.top.rect
            self.assertAllPainted(player, f"{kind}-painted-default")
            maximised = player.maximise()
            self.assertGreater(maximised.top.size[0], tree.top.size[0], "maximised")
            self.assertAllPainted(player, f"{kind}-painted-maximised")
            restored = player.restore()
            self.assertEqual(restored.top.rect, default, "restored")
            self.assertAllPainted(player, f"{kind}-painted-restored")
            left, top, right, bottom = default
            widened = player.drag((right - 2, (top + bottom) // 2), (right + 220, (top + bottom) // 2))
            self.assertGreater(widened.top.size[0], tree.top.size[0] + 150, "widened by its right border")
            self.assertAllPainted(player, f"{kind}-painted-widened")
            back = player.minimise_and_restore()
            self.assertEqual(back.top.rect, widened.top.rect, "back from the minimised caption")
            self.assertAllPainted(player, f"{kind}-painted-after-minimise")
            self.assertEqual(player.close(), 0)

    # What shows beside the focused box after any size change ------------------

    def assertQuestionBesideFocus(self, player, name):
        """The focused box and its verdict are in view, and so is its row's
        question text, set against the box: at least QUESTION_SHOWN pixels of it,
        with ink at its right end (the text's end is what shows)."""
        tree = player.tree()
        shot = player.screenshot(name)
        focus = tree.focus
        client = tree.board.client
        self.assertTrue(inside(shown_rect(tree, focus.id), client), f"{name}: box {focus.id} and its verdict in view")
        question = next(q for q in tree.all(QUESTION_TEXT, tree.board) if q.rect[1] == focus.rect[1])
        seen = intersect(question.rect, client)
        self.assertIsNotNone(seen, f"{name}: the question of box {focus.id} in view")
        self.assertGreaterEqual(seen[2] - seen[0], QUESTION_SHOWN, f"{name}: the question shows beside its box")
        self.assertEqual(seen[2], question.rect[2], f"{name}: its end, against the box, in view")
        end = (seen[2] - 60, seen[1] + 3, seen[2] - 2, seen[3] - 3)
        ink = [c for c, n in shot.colours_in(end, inset=0).items() if max(c) < 100]
        self.assertTrue(ink, f"{name}: the question's last characters are drawn beside the box")
        return tree

    def resize_and_back(self, player, check, name):
        """check after a maximise and a restore, and after a widening by the
        right border and back."""
        default = player.tree().top.rect
        player.maximise()
        self.assertEqual(player.restore().top.rect, default, f"{name}: restored")
        check(player, f"{name}-after-maximise-and-restore")
        left, top, right, bottom = default
        middle = (top + bottom) // 2
        widened = player.drag((right - 2, middle), (right + 300, middle))
        self.assertGreater(widened.top.size[0], right - left + 200, f"{name}: widened by its right border")
        check(player, f"{name}-widened")
        back = player.drag((widened.top.rect[2] - 2, middle), (right, middle))
        self.assertLess(back.top.size[0], widened.top.size[0] - 200, f"{name}: narrowed back")
        check(player, f"{name}-widened-and-back")

    def test_a_text_lists_question_shows_beside_the_focused_box_after_any_size_change(self):
        capitales = self.session.scratch / "capitales.exe"
        harness.run(self.session.host_tool, "build", self.session.root / "examples" / "capitales", "-o", capitales,
            "--player", self.session.exe("zembo-player"))
        for name, exe, boxes, tabs in (("text120", self.session.exe(TEXT120), 120, 11),
                                       ("capitales", capitales, 12, 4)):
            with self.subTest(quiz=name):
                player = self.session.start_player(exe, self.session.workdir(f"question-{name}"))
                self.addCleanup(player.kill)
                player.wait_ready(boxes=boxes)
                self.assertQuestionBesideFocus(player, f"{name}-question-at-start")
                player.key(*["Tab"] * tabs)
                self.assertQuestionBesideFocus(player, f"{name}-question-box-{tabs + 1}")
                self.resize_and_back(player, self.assertQuestionBesideFocus, f"{name}-question")
                self.assertEqual(player.close(), 0)

    def assertNumberOfFocusShown(self, player, name):
        """A two-answer grid: the number of the focused box's question is whole
        in view beside its first box, nearer it than any other question's box."""
        tree = player.tree()
        player.screenshot(name)
        per = 2
        question = (tree.focus.id - 4001) // per + 1
        first = tree.board_control(4000 + (question - 1) * per + 1)
        number = next(n for n in tree.all(NUMBER_LABEL, tree.board) if n.text == f"{question}.")
        self.assertTrue(inside(number.rect, tree.board.client), f"{name}: number {question} whole in view")

        def gap(a, b):
            dx = max(0, b[0] - a[2], a[0] - b[2])
            dy = max(0, b[1] - a[3], a[1] - b[3])
            return dx * dx + dy * dy
        others = [b for b in tree.boxes() if (b.id - 4001) // per + 1 != question]
        self.assertLess(gap(number.rect, first.rect), min(gap(number.rect, b.rect) for b in others),
                        f"{name}: number {question} beside its own first box")

    def test_a_two_answer_grids_numbers_show_beside_their_own_cells(self):
        player, tree = self.start(PICTURES12, self.session.workdir("grid-numbers"), boxes=24)
        self.assertNumberOfFocusShown(player, "pictures-number-1-at-start")
        player.key("Tab", "Tab")
        self.assertNumberOfFocusShown(player, "pictures-number-2")
        player.key("Tab", "Tab", "Tab", "Tab")
        self.assertNumberOfFocusShown(player, "pictures-number-4")
        self.resize_and_back(player, self.assertNumberOfFocusShown, "pictures-number-4")
        self.assertEqual(player.close(), 0)

    # Wheels ------------------------------------------------------------------

    def test_wheels_of_any_resolution_and_sideways_scroll_in_proportion(self):
        player, tree = self.start(TEXT30, self.session.workdir("wheels"), boxes=30)
        start = list_offset(tree)
        position = list(start)
        # (where, delta, sideways, pixels scrolled): one line request per whole
        # 120 in each window's running sum, the remainder kept, reset by a turn
        # the other way; a sideways notch as far as a vertical one.
        cases = [
            ("board", -120, False, OVER_BOARD), ("board", 120, False, -OVER_BOARD),
            ("board", -240, False, 2 * OVER_BOARD), ("board", 240, False, -2 * OVER_BOARD),
            ("board", -60, False, 0), ("board", -60, False, OVER_BOARD),
            ("board", 60, False, 0), ("board", 60, False, -OVER_BOARD),
            ("main", -120, False, OVER_MAIN), ("main", 120, False, -OVER_MAIN),
            ("main", -240, False, 2 * OVER_MAIN), ("main", 240, False, -2 * OVER_MAIN),
            ("main", -60, False, 0), ("main", -60, False, OVER_MAIN),
            ("main", -60, False, 0), ("main", 60, False, 0), ("main", 60, False, -OVER_MAIN),
            ("board", -120, True, -OVER_BOARD), ("board", 120, True, OVER_BOARD),
            ("board", -60, True, 0), ("board", -60, True, -OVER_BOARD), ("board", 240, True, 2 * OVER_BOARD),
            ("main", -120, True, -OVER_MAIN), ("main", 120, True, OVER_MAIN),
            ("header", -120, False, OVER_MAIN), ("header", -120, True, -OVER_MAIN),
        ]
        player.post_wheel(tree.board, -240)             # start clear of both ends
        position[1] += 2 * OVER_BOARD
        for where, delta, sideways, pixels in cases:
            tree = player.tree()
            target = {"board": tree.board, "main": tree.top, "header": tree.header}[where]
            player.post_wheel(target, delta, horizontal=sideways)
            position[0 if sideways else 1] += pixels
            if sideways:
                position[0] = min(position[0], start[0] + 30)  # 30 pixels from the start to the right end
            self.assertEqual(list(list_offset(player.tree())), position,
                             f"{'sideways ' if sideways else ''}delta {delta} posted to the {where}")
        player.screenshot("wheel-default")

        # Real wheels: over an answer box, which hands the wheel to the board, and sideways.
        tree = player.tree()
        box = next(b for b in tree.boxes() if inside(b.rect, tree.board.client))
        before = list_offset(tree)
        player.wheel(*box.centre, 1)
        self.assertEqual(list_offset(player.tree())[1], before[1] + OVER_BOARD, "a real notch over an answer box")
        tree = player.tree()
        before = list_offset(tree)
        seen = next(r for r in (intersect(tree.board_control(b.id + 1000).rect, tree.board.client)
                                for b in tree.boxes()) if r and r[2] - r[0] > 6 and r[3] - r[1] > 6)
        player.wheel((seen[0] + seen[2]) // 2, (seen[1] + seen[3]) // 2, -1, sideways=True)  # over a verdict label
        self.assertEqual(list_offset(player.tree())[0], before[0] - OVER_BOARD, "a real sideways notch, to the left")

        tree = player.maximise()
        largest = LIST_ROW_TOP + LIST_ROW_STEP * 30 - (tree.board.client[3] - tree.board.client[1])
        player.post_wheel(tree.board, 120 * 8)
        player.post_wheel(tree.board, -120)
        player.screenshot("wheel-maximised")
        self.assertEqual(list_offset(player.tree()), (0, min(OVER_BOARD, largest)), "maximised: one notch down")
        self.assertEqual(player.close(), 0)

    # Numbers from 100 up -----------------------------------------------------

    def assertNumbersWhole(self, player, name):
        """Every number label in view shows its whole text: right-aligned in a
        label wide enough, its ink clear of the label's left edge."""
        tree = player.tree()
        shot = player.screenshot(name)
        client = tree.board.client
        inks = {}
        for label in tree.all(153, tree.board):
            seen = intersect(label.rect, client)
            if not seen or seen != label.rect:
                continue
            row = (label.place[1] - 2 - tree.board_control(harness.box_id(1)).place[1]) // LIST_ROW_STEP + 1
            self.assertEqual(label.text, f"{row}.")
            self.assertEqual(label.place[2:], (NUMBER_WIDTH, 17), f"number {row}")
            columns = [x for x in range(seen[0], seen[2]) for y in range(seen[1], seen[3])
                       if max(shot.pixel(x, y)) < 60]
            self.assertTrue(columns, f"number {row} is drawn")
            inks[row] = (min(columns) - seen[0], max(columns) - min(columns) + 1)
        self.assertTrue(any(row >= 100 for row in inks), f"{name}: numbers from 100 in view: {sorted(inks)}")
        for row, (margin, width) in inks.items():
            self.assertGreaterEqual(margin, 2, f"{name}: number {row} clear of its label's left edge")
            if row >= 100:
                shorter = [w for r, (_, w) in inks.items() if r < 100]
                if shorter:
                    self.assertGreater(width, max(shorter), f"{name}: number {row} wider than any of two digits")

    def test_the_numbers_of_a_120_question_list_are_whole(self):
        player, tree = self.start(TEXT120, self.session.workdir("numbers"), boxes=120)
        for label in tree.all(153, tree.board):
            self.assertEqual(label.place[0] + label.place[2] + list_offset(tree)[0], NUMBER_PLACE_X + NUMBER_WIDTH,
                             "right edge at x 45")
        player.maximise()
        player.key("shift+Tab")                         # to the last box: the board scrolls to the end
        self.assertEqual(player.tree().focus.id, 4120)
        self.assertNumbersWhole(player, "numbers-maximised")
        tree = player.restore()                         # the last box comes back into view, at the right
        for _ in range(2):                              # back to the numbers' column, rows from about 110
            self.session.probe("post", tree.board.hwnd, hex(WM_HSCROLL), hex(SB_PAGELEFT), "0")
        harness.time.sleep(harness.SETTLE)
        self.assertNumbersWhole(player, "numbers-default")
        self.assertEqual(player.close(), 0)


def harness_screen():
    width, height = harness.SCREEN.split("x")[:2]
    return int(width), int(height)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
