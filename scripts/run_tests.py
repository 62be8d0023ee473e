#!/usr/bin/python3
"""Runs CTest for the named presets and adds up the test cases of all their programs."""

import os
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

BUILD = pathlib.Path(__file__).resolve().parent.parent / "build"


def count(pattern, output):
    return sum(int(number) for number in re.findall(pattern, output, re.MULTILINE))


def tally(program):
    """Passed, failed and skipped cases of one CTest entry: GoogleTest, unittest or a plain command."""
    output = program.findtext("system-out") or ""
    passed = count(r"^\[  PASSED  \] (\d+) test", output)
    skipped = count(r"^\[  SKIPPED \] (\d+) test", output)
    if program.get("status") != "run":
        return passed, max(1, len(set(re.findall(r"^\[  FAILED  \] (\w\S*\.\w\S*)", output, re.MULTILINE)))), skipped
    if "[  PASSED  ]" not in output:
        passed = count(r"^Ran (\d+) test", output) or 1
    return passed, 0, skipped


def run(preset):
    report = BUILD / preset / "report.xml"
    report.unlink(missing_ok=True)
    command = ["ctest", "--preset", preset, "--parallel", str(os.cpu_count()), "--output-junit", str(report)]
    status = subprocess.run(command, cwd=BUILD.parent, check=False).returncode
    programs = list(ElementTree.parse(report).iter("testcase")) if report.exists() else []
    passed, failed, skipped = (sum(column) for column in zip((0, 0, 0), *map(tally, programs)))
    return passed, max(failed, 1 if status else 0), skipped


def main():
    results = {preset: run(preset) for preset in sys.argv[1:]}
    for preset, (passed, failed, skipped) in results.items():
        print(f"{preset} build: passed {passed}, failed {failed}, left to the other builds {skipped}")
    passed, failed, _ = (sum(column) for column in zip(*results.values()))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
