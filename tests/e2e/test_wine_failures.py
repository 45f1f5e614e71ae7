"""The rule for Wine's own failures (wine_failures.py), through both of its ways in: a
GoogleTest program's run (wine_failures.py gtest, the GoogleTest programs' emulator under
Wine) and an end-to-end run of the program (prumer_run.run). A stand-in for the build's Wine
script ends each start as a row says, and counts the starts."""

import os
import shlex
import subprocess
import sys
import tempfile
import unittest

import wine_failures

HERE = os.path.dirname(os.path.abspath(__file__))
START_FAILURE = "wine: failed to map the shared user data: c0000018"
ASSERTION = ("Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion "
             "`ns != LM_ID_BASE || i == nloaded' failed!")

# How a start of the stand-in ends: what it writes (it copies its input, as the program's
# output, where it runs) and its status. A GoogleTest program's lines end in CR LF.
FAILURE, ASSERTS = shlex.quote(START_FAILURE), shlex.quote(ASSERTION)
ENDS = {
    "fails to start": f"echo {FAILURE} >&2; exit 1",
    "passes": 'cat; printf "[  PASSED  ] 3 tests.\\r\\n"',
    "fails": 'cat; printf "[  FAILED  ] 1 test, listed below:\\r\\n"; exit 1',
    "asserts at the end": f"cat; echo {ASSERTS} >&2; exit 127",
    "says the words, status 3": f"cat; echo {ASSERTS} >&2; exit 3",
    "says the words, then more": f"cat; echo {ASSERTS} >&2; echo more >&2; exit 127",
    "writes, then fails to start": f"echo written; echo {FAILURE} >&2; exit 1",
    "passes, then crashes": 'printf "[  PASSED  ] 3 tests.\\r\\n"; kill -SEGV $$',
    "fails, then crashes": 'printf "[  FAILED  ] 1 test, listed below:\\r\\n"; kill -SEGV $$',
    "passes, says more, then crashes": 'printf "[  PASSED  ] 3 tests.\\r\\nmore\\r\\n"; kill -SEGV $$',
}

# The ends of the stand-in's starts in turn, then of the whole: its status, its starts, and
# how many of each failure it noted; for the program's runs, for GoogleTest's, or both.
ROWS = [
    (["fails to start", "passes"], 0, 2, {"start": 1}, "both"),
    (["fails to start", "fails to start"], 1, 2, {"start": 1}, "both"),
    (["writes, then fails to start", "passes"], 1, 1, {}, "both"),
    (["asserts at the end", "passes"], 0, 2, {"exit": 1}, "both"),
    (["asserts at the end", "asserts at the end"], 127, 2, {"exit": 1}, "both"),
    (["says the words, status 3", "passes"], 3, 1, {}, "both"),
    (["says the words, then more", "passes"], 127, 1, {}, "both"),
    (["fails", "passes"], 1, 1, {}, "both"),
    (["passes, then crashes"], 0, 1, {"kept": 1}, "gtest"),
    (["fails, then crashes"], 139, 1, {}, "gtest"),
    (["passes, says more, then crashes"], 139, 1, {}, "gtest"),
    (["passes, then crashes"], 139, 1, {}, "run"),
]


class StandIn:
    """A folder with a stand-in for the build's Wine script, which ends its starts as ends
    says, in turn, and counts them."""

    def __init__(self, folder, ends):
        self.script = os.path.join(folder, "wine")
        self.starts = os.path.join(folder, "starts")
        cases = "".join(f"{i + 1}) {ENDS[end]} ;;\n" for i, end in enumerate(ends))
        with open(self.script, "w") as script:
            script.write(f'#!/bin/sh\necho start >>"{self.starts}"\n'
                         f'case $(wc -l <"{self.starts}") in\n{cases}'
                         '*) echo "started once too often" >&2; exit 99 ;;\nesac\n')
        os.chmod(self.script, 0o755)

    def count(self):
        with open(self.starts) as starts:
            return len(starts.readlines())


def gtest(stand_in):
    return subprocess.run([sys.executable, os.path.join(HERE, "wine_failures.py"), "gtest",
                           stand_in.script, "program.exe"], stdin=subprocess.DEVNULL,
                          capture_output=True)


# An end-to-end run through prumer_run.run, of a program under Wine (its name ends in .exe)
# whose emulator is the stand-in: by the code given, with its arguments, or fed "4\n-1\n"
# through a pipe.
RUN = ("import sys, prumer_run\n"
       "result = prumer_run.run(b'4\\n-1\\n')\n"
       "sys.stdout.buffer.write(result.out)\n"
       "sys.exit(result.status if result.status >= 0 else 128 - result.status)\n")


def run(stand_in, folder, code=RUN, *arguments):
    environment = dict(os.environ, PRUMER=os.path.join(folder, "prumer.exe"),
                       PRUMER_EMULATOR=stand_in.script, PRUMER_WRAPPER="")
    return subprocess.run([sys.executable, "-c", code, *arguments], cwd=HERE, env=environment,
                          stdin=subprocess.DEVNULL, capture_output=True)


class WineFailures(unittest.TestCase):
    def test_each_end_is_made_again_once_or_is_the_runs_own(self):
        for ends, status, starts, noted, ways in ROWS:
            for way in ("gtest", "run"):
                if ways not in ("both", way):
                    continue
                with self.subTest(way=way, ends=ends), tempfile.TemporaryDirectory() as folder:
                    stand_in = StandIn(folder, ends)
                    done = gtest(stand_in) if way == "gtest" else run(stand_in, folder)
                    said = done.stderr.decode(errors="replace")
                    self.assertEqual((done.returncode, stand_in.count()), (status, starts), said)
                    expected = {"start": 0, "exit": 0, "kept": 0, **noted}
                    self.assertEqual(dict(wine_failures.counted(said)), expected, said)
                    # What the run that counts wrote, and that alone; its input given anew.
                    if way == "run" and status == 0:
                        self.assertEqual(done.stdout.count(b"4\n-1\n"), 1, done.stdout)

    def test_a_run_on_the_callers_own_stream_is_not_made_again_once_it_ran(self):
        with tempfile.TemporaryDirectory() as folder:
            stand_in = StandIn(folder, ["asserts at the end", "passes"])
            code = ("import sys, prumer_run\n"
                    "with open(sys.argv[1], 'wb') as out:\n"
                    "    sys.exit(prumer_run.run(b'4\\n', stdout=out).status)\n")
            done = run(stand_in, folder, code, os.path.join(folder, "out"))
            self.assertEqual((done.returncode, stand_in.count()), (127, 1), done.stderr)


if __name__ == "__main__":
    unittest.main()
