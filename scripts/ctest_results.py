#!/usr/bin/env python3
"""What became of each test of a CTest run, read from CTest's own record of it (the file
that `ctest --output-junit FILE` writes), not from what it printed.

Prints one line per test: its name and passed, failed, timed out, skipped or not run, then
for a skipped test why (the reasons the suite gave, see tests/e2e/suite.py). Exit status 1
when the record holds no test at all.

With --verdict it prints the same on one line, and exits 1 unless the record holds tests
and each passed or was skipped for a reason it gave: the verdict on a platform's run of
the suites it must pass (ctest -L platform, see tests/CMakeLists.txt).

Usage: scripts/ctest_results.py [--verdict] JUNIT-FILE [TIMEOUT-SECONDS]
(a failed test that ran for the whole timeout timed out; CTest's record does not say so)
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# What tests/e2e/suite.py prints above the reasons for a suite that counts as skipped.
REASONS = re.compile(r"^(?:every test was skipped|skipped for want of a tool):\n((?:  .*\n?)+)",
                     re.M)


def results(path, timeout=None):
    """(name, outcome, why) for each test in the record, in its order."""
    found = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name, status = case.get("name"), case.get("status")
        said = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        why = ""
        if status == "run":
            outcome = "passed"
        elif status == "fail":
            ran = float(case.get("time") or 0)
            outcome = "timed out" if timeout and ran >= timeout else "failed"
        elif skipped is not None and skipped.get("message", "").startswith("SKIP_RETURN_CODE"):
            outcome = "skipped"
            why = "; ".join(line.strip() for match in REASONS.findall(said)
                            for line in match.splitlines() if line.strip())
        else:
            outcome = "not run"
            why = skipped.get("message", "") if skipped is not None else status or ""
        found.append((name, outcome, why))
    return found


def acceptable(outcome, why):
    return outcome == "passed" or (outcome == "skipped" and bool(why))


def main():
    arguments = sys.argv[1:]
    verdict = arguments[:1] == ["--verdict"]
    arguments = arguments[verdict:]
    if len(arguments) not in (1, 2):
        sys.exit("usage: ctest_results.py [--verdict] JUNIT-FILE [TIMEOUT-SECONDS]")
    path, timeout = arguments[0], float(arguments[1]) if len(arguments) == 2 else None
    # A run that stopped before CTest wrote its record ran no test.
    found = results(path, timeout) if os.path.exists(path) else []
    lines = [f"{name} {outcome}" + (f": {why}" if why else "") for name, outcome, why in found]
    if verdict:
        print("; ".join(lines) or "no test ran")
        sys.exit(0 if found and all(acceptable(o, w) for _, o, w in found) else 1)
    print("\n".join(lines))
    sys.exit(0 if found else 1)


if __name__ == "__main__":
    main()
