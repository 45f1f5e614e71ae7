"""Runs test modules for CTest: exit status 0 when every test passed, 1 on any failure or
when there was no test to run, and 77 when all that ran passed but some were skipped for
want of a tool that PRUMER_ALLOW_MISSING allows to be missing, or when every test was
skipped (for a platform's or an emulator's reasons): CTest then shows the suite as skipped,
and the log says why. A suite that ran nothing never reads as passed. Each skipped test is
told in a line of records.py's, for the test command's summary.

Usage: python3 suite.py MODULE..."""

import sys
import unittest

import records
from prumer_run import MISSING_TOOL


def main():
    result = unittest.main(module=None, argv=["suite", "-v", *sys.argv[1:]], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun == 0:
        print("no test found in", *sys.argv[1:], file=sys.stderr)
        sys.exit(1)
    for test, reason in result.skipped:
        records.note("allowed-missing" if MISSING_TOOL in reason else "skipped",
                     f"{test.id()}: {reason}")
    reasons = sorted({reason for _, reason in result.skipped})
    if len(result.skipped) == result.testsRun:
        print("every test was skipped:", *reasons, sep="\n  ", file=sys.stderr)
        sys.exit(77)
    missing = [reason for reason in reasons if MISSING_TOOL in reason]
    if missing:
        print("skipped for want of a tool:", *missing, sep="\n  ", file=sys.stderr)
        sys.exit(77)


if __name__ == "__main__":
    main()
