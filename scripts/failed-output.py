#!/usr/bin/env python3
"""The end of each failed test's output, from ctest's JUnit files: the
console shows only the end of a run, and a failure must say why there.

    failed-output.py LINES JUNIT...
"""
import sys
import xml.etree.ElementTree as ElementTree

lines = int(sys.argv[1])
for junit in sys.argv[2:]:
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.get("status") == "fail" or case.find("failure") is not None:
            out = case.findtext("system-out") or ""
            print(f"-- {case.get('name')}: the end of its output")
            print("\n".join(out.rstrip().splitlines()[-lines:]))
