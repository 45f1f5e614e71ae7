"""The lines of the project's own form by which the suites tell the test command what it
counts, so that no tool reads another's wording: each a line "prumer: KIND: WHAT" of a
suite's output, written by note() and read back by notes(). The summary of the test command
(scripts/checks) reads them from the record that each suite's CTest keeps of its cases, and
the fault table (scripts/test-faults) from a fault's log.

  skipped          a test skipped for its platform's or its emulator's reasons (WHAT: the
                   test, then its reason)
  allowed-missing  a test skipped for want of a tool that PRUMER_ALLOW_MISSING allows to be
                   missing (the same)
  missing-tool     a test failed for want of a tool (WHAT: the tool)
  wine-start, wine-exit, wine-kept
                   one of Wine's own failures got over (wine_failures.py): a start made
                   again, a run made again, a verdict kept (WHAT: what happened)
"""

import collections
import re
import sys

KINDS = ("skipped", "allowed-missing", "missing-tool", "wine-start", "wine-exit", "wine-kept")
LINE = re.compile(r"^prumer: (" + "|".join(KINDS) + r"): (.*?)\r?$", re.MULTILINE)


def note(kind, what, file=None):
    """Writes the line, on standard error unless a file is given."""
    assert kind in KINDS, kind
    print(f"prumer: {kind}: {what}", file=file or sys.stderr, flush=True)


def notes(text):
    """(kind, what) for each such line of the text, in order."""
    return LINE.findall(text)


def counted(text):
    """How many lines of each kind the text holds, every kind named."""
    found = collections.Counter({kind: 0 for kind in KINDS})
    found.update(kind for kind, _ in notes(text))
    return found
