#!/usr/bin/env python3
"""The skip check of scripts/test.sh: a test that did not run passes only
under a line of platform_limits.txt."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import platform_limits  # noqa: E402

SCRIPT = pathlib.Path(platform_limits.__file__)


def junit(*cases) -> str:
    """A ctest JUnit file of (name, status, skipped message or None)."""
    body = "".join(f'<testcase name="{name}" status="{status}">'
                   + (f'<skipped message="{message}"/>' if message is not None else "") + "</testcase>"
                   for name, status, message in cases)
    return f'<?xml version="1.0"?><testsuite>{body}</testsuite>'


class SkipCheckTest(unittest.TestCase):
    def check(self, *cases):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "tree.xml"
            path.write_text(junit(*cases))
            return subprocess.run([sys.executable, SCRIPT, path], capture_output=True, text=True)

    def test_a_run_passes_only_when_every_test_that_did_not_run_is_stated(self):
        cases = [
            ("every test ran", [("A.b", "run", None)], 0),
            ("a stated skip", [("answer_sheet_immutable_folder_test", "notrun", "SKIP_RETURN_CODE=77")], 0),
            ("a stated pattern", [("sheet_e2e.SheetTest.test_x", "notrun", "skipped")], 0),
            ("an unstated skip", [("PeResourcesStub.Q", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED")], 1),
            ("a failed fixture", [("e2e_board_pixels", "notrun", "Fixture dependency failed")], 1),
            ("a disabled test", [("tool_test", "disabled", None)], 1),
            ("a stated one beside an unstated one",
             [("answer_sheet_immutable_folder_test", "notrun", "SKIP_RETURN_CODE=77"), ("X.y", "notrun", "")], 1),
        ]
        for label, tests, status in cases:
            with self.subTest(label):
                done = self.check(*tests)
                self.assertEqual(done.returncode, status, done.stdout)

    def test_the_report_names_the_test_and_why_ctest_did_not_run_it(self):
        done = self.check(("PeResourcesStub.Q", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED"))
        self.assertIn("PeResourcesStub.Q", done.stdout)
        self.assertIn("SKIP_REGULAR_EXPRESSION_MATCHED", done.stdout)

    def test_every_line_of_the_list_gives_a_reason(self):
        for name, reason in platform_limits.limits():
            with self.subTest(name):
                self.assertTrue(reason, f"{name}: no reason")


if __name__ == "__main__":
    unittest.main()
