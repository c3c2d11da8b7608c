#!/usr/bin/env python3
"""The stated platform limits (platform_limits.txt beside this file): the
skips a test run may show, and why.

    platform_limits.py JUNIT...   the skipped tests of ctest's JUnit files that
                                  no line states; exit 1 when there is one
"""
import fnmatch
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

LIMITS = pathlib.Path(__file__).resolve().parent / "platform_limits.txt"


def limits() -> list:
    """(name pattern, reason) of every line."""
    stated = []
    for line in LIMITS.read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            name, _, reason = line.strip().partition(" ")
            stated.append((name, reason.strip()))
    return stated


def limit_of(test: str):
    """Why test may skip here, or None when no line says it may."""
    return next((reason for name, reason in limits() if fnmatch.fnmatchcase(test, name)), None)


def skipped_tests(junit: pathlib.Path) -> list:
    """(name, ctest's word for it) of every test that did not run: skipped,
    not run (a failed fixture, a missing program) or disabled."""
    skipped = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        mark = case.find("skipped")
        if mark is not None or case.get("status") == "disabled":
            skipped.append((case.get("name"), mark.get("message", "") if mark is not None else "disabled"))
    return skipped


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    unlisted = []
    for junit in map(pathlib.Path, sys.argv[1:]):
        for test, why in skipped_tests(junit):
            reason = limit_of(test)
            if reason is None:
                unlisted.append(test)
                print(f"not run, with no stated platform limit: {test} ({junit.stem}: {why})")
            else:
                print(f"skipped: {test}: {reason}")
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
