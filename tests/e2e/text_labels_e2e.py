"""The labels the zembo tool measures texts against (tools/zembo/build/text_fit.cpp)
have these sizes in the real player at its default window size; if the
player's layout moves, the tool's "cut off" warnings must move with it."""
import unittest

import harness

# control id: (width, height), as the tool's label table has them.
HEADER = {29: (220, 18), 28: (199, 28), 26: (105, 18), 30: (50, 16), 24: (115, 18)}
QUESTION_TEXT = (3000, (550, 20))
COLUMN_LABEL = (156, (95, 20))
EXPLANATION_SIZE = (260, 65)  # question 1's explanation label


class TextLabelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session("text-labels")
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def tree_of(self, fixture, boxes):
        player = self.session.start_player(self.session.exe(fixture), self.session.workdir(fixture))
        self.addCleanup(player.kill)
        tree = player.wait_ready(boxes=boxes)
        return player, tree

    def test_header_and_text_list_labels(self):
        player, tree = self.tree_of("quiz_text30", 30)
        for control_id, size in HEADER.items():
            self.assertEqual(tree.header_control(control_id).size, size, f"header control {control_id}")
        control_id, size = QUESTION_TEXT
        self.assertEqual({w.size for w in tree.all(control_id, tree.board)}, {size})
        player.close()

    def test_grid_labels(self):
        player, tree = self.tree_of("quiz_pictures12", 24)
        for control_id, size in (COLUMN_LABEL, (harness.explanation_id(1), EXPLANATION_SIZE)):
            self.assertEqual({w.size for w in tree.all(control_id, tree.board)}, {size}, f"board control {control_id}")
        player.close()


if __name__ == "__main__":
    unittest.main()
