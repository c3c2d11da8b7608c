"""The four samples at 96, 144 and 192 DPI (Wine's LogPixels, set in each
session's own prefix): every control of the header and the board stands at
its 96-DPI rectangle scaled, none overlaps a control it did not overlap at
96 DPI, and none leaves its parent. The screenshots are kept to be looked
at (nothing cut, pictures larger and smooth)."""
import itertools
import unittest

import harness

DPIS = (96, 144, 192)
WM_HSCROLL, WM_VSCROLL = 0x114, 0x115
SB_PAGELEFT, SB_TOP = 2, 6
PAGES_LEFT = 10  # more than the widest sample's pages at 192 DPI


def scaled(length, dpi):
    """As the player scales a length of its design: rounded half away from zero."""
    sign = -1 if length < 0 else 1
    return sign * ((abs(length) * dpi + 48) // 96)


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


class DisplayScaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.trees = {}  # (sample, dpi): the player's windows, its board scrolled to the origin
        samples = None
        for dpi in DPIS:
            # A screen as much larger, as a display of that DPI is.
            screen = f"{scaled(1024, dpi)}x{scaled(768, dpi)}x24"
            with harness.Session(f"display_scale_{dpi}", screen) as session:
                session.set_display_dpi(dpi)
                folders = sorted(f for f in (session.root / "examples").iterdir() if (f / "quiz.toml").exists())
                samples = [f.name for f in folders]
                for folder in folders:
                    cls.trees[folder.name, dpi] = cls.look(session, folder, dpi)
        cls.samples = samples

    @staticmethod
    def look(session, folder, dpi):
        exe = session.scratch / f"{folder.name}.exe"
        harness.run(session.host_tool, "build", folder, "-o", exe, "--player", session.exe("zembo-player"))
        player = session.start_player(exe, session.workdir(folder.name))
        try:
            board = player.wait_ready(boxes=1).board
            session.probe("post", board.hwnd, hex(WM_VSCROLL), hex(SB_TOP), "0")
            for _ in range(PAGES_LEFT):
                session.probe("post", board.hwnd, hex(WM_HSCROLL), hex(SB_PAGELEFT), "0")
            harness.time.sleep(harness.SETTLE)
            session.probe("tree", "--class", harness.PLAYER_CLASS, "--wait", "60000", "--min-visible", "1",
                          "--ready-only", "--painted")
            tree = player.tree()
            player.screenshot(f"{folder.name}-{dpi}dpi")
            if not player.running():
                raise harness.HarnessError(f"{exe.name} ended on its own at {dpi} DPI{player.said()}")
            player.close()
            return tree
        finally:
            player.kill()

    def parents(self, tree):
        return {"main window": tree.top, "header": tree.header, "board": tree.board}

    def controls(self, tree):
        """Each parent's visible children by (parent, id, rank among that id)."""
        placed = {}
        for role, parent in self.parents(tree).items():
            ranks = {}
            for w in tree.children_of(parent):
                if w.visible:
                    rank = ranks.get(w.id, 0)
                    ranks[w.id] = rank + 1
                    placed[role, w.id, rank] = w
        return placed

    def test_every_control_stands_at_its_design_rectangle_scaled(self):
        for sample, dpi in itertools.product(self.samples, DPIS[1:]):
            design = self.controls(self.trees[sample, 96])
            shown = self.controls(self.trees[sample, dpi])
            with self.subTest(sample=sample, dpi=dpi):
                self.assertEqual(sorted(shown), sorted(design), "the same controls at every DPI")
                for key, w in design.items():
                    role = key[0]
                    if role == "main window":
                        continue  # laid out from a client area whose frame does not scale
                    want = tuple(scaled(edge, dpi) for edge in w.in_parent)
                    got = shown[key].in_parent
                    # The header keeps some controls to its right edge: their heights scale.
                    edges = range(4) if role == "board" else (1, 3)
                    self.assertEqual([got[e] for e in edges], [want[e] for e in edges],
                                     f"{key} {w.text!r}: at {dpi} DPI {got}, {w.in_parent} at 96 DPI scaled")

    def test_nothing_overlaps_that_did_not_at_96_dpi(self):
        for sample, dpi in itertools.product(self.samples, DPIS):
            design = self.controls(self.trees[sample, 96])
            shown = self.controls(self.trees[sample, dpi])
            with self.subTest(sample=sample, dpi=dpi):
                for a, b in itertools.combinations(sorted(shown), 2):
                    if a[0] == b[0] and overlap(shown[a].in_parent, shown[b].in_parent):
                        self.assertTrue(overlap(design[a].in_parent, design[b].in_parent),
                                        f"{shown[a]} and {shown[b]} overlap at {dpi} DPI")

    def inside(self, tree, role, w):
        """Whether w lies within its parent: the board scrolls over its
        content, so only its origin bounds it there."""
        parent = self.parents(tree)[role]
        width, height = parent.client[2] - parent.client[0], parent.client[3] - parent.client[1]
        left, top, right, bottom = w.in_parent
        return min(left, top) >= 0 and (role == "board" or (right <= width and bottom <= height))

    def test_none_leaves_its_parent(self):
        """The header's rules run past its edge in the design, clipped there:
        what lies within its parent at 96 DPI does at every DPI."""
        for sample, dpi in itertools.product(self.samples, DPIS):
            design_tree, tree = self.trees[sample, 96], self.trees[sample, dpi]
            design = self.controls(design_tree)
            with self.subTest(sample=sample, dpi=dpi):
                inside = [key for key, w in design.items() if self.inside(design_tree, key[0], w)]
                self.assertGreater(len(inside), len(design) // 2)
                shown = self.controls(tree)
                for key in inside:
                    self.assertTrue(self.inside(tree, key[0], shown[key]), f"{shown[key]} leaves the {key[0]} at {dpi} DPI")

if __name__ == "__main__":
    unittest.main()
