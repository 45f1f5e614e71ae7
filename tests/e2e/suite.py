"""Runs test modules for CTest: exit status 0 when every test passed, 1 on any failure, and
77 when all that ran passed but some were skipped for want of a tool that
PRUMER_ALLOW_MISSING allows to be missing; CTest then shows the suite as skipped.

Usage: python3 suite.py MODULE..."""

import sys
import unittest

from prumer_run import MISSING_TOOL


def main():
    result = unittest.main(module=None, argv=["suite", "-v", *sys.argv[1:]], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    missing = sorted({reason for _, reason in result.skipped if MISSING_TOOL in reason})
    if missing:
        print("skipped for want of a tool:", *missing, sep="\n  ", file=sys.stderr)
        sys.exit(77)


if __name__ == "__main__":
    main()
