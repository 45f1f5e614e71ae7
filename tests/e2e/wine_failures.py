"""Wine's own failures, which end a run under Wine whatever the program did, and the one rule
for them: a run that one of them ended is made again, once, and says so in a line of
records.py's on standard error (wine-start, wine-exit, wine-kept), which the test command's
summary counts (scripts/checks). A second such end is the run's own; nothing else is ever
made again.

- start: Wine's loader fails before the program runs ("wine: failed to map the shared user
  data"), with status 1 and nothing on standard output: the start is made again.
- exit: glibc's dynamic loader asserts as Wine's loader process ends, after the program has
  ended (its list of loaded objects changed under _dl_fini), with status 127: the run is made
  again, its input given anew.
- kept: Wine's 32-bit loader dies by SIGSEGV in a GoogleTest program's ExitProcess, after the
  program's last line has said that every test passed: that verdict is kept, not made again.

Each of the first two is told by its status and by the last line of standard error, which is
Wine's: a program whose own standard error merely holds those words ends otherwise.

Usage: python3 wine_failures.py gtest COMMAND...
  runs a GoogleTest program by these rules (COMMAND: the build's Wine script, the program and
  its arguments; tests/CMakeLists.txt makes this the GoogleTest programs' emulator), with its
  output and status as the run that counts gave them.
"""

import collections
import re
import subprocess
import sys

import records

# A failure that makes a run again: its name, what it is, the status it ends with, whether it
# ends before the program has written anything, and Wine's last line of standard error.
Rule = collections.namedtuple("Rule", "name said status before_the_program last_line")
RULES = (
    Rule("start", "Wine failed to start the program (failed to map the shared user data)", 1,
         True, re.compile(rb"(.*\s)?wine: failed to map the shared user data: [0-9a-fA-F]+\r?")),
    Rule("exit", "glibc's loader asserted as Wine's loader ended (dl-fini.c, _dl_fini)", 127,
         False, re.compile(rb"Inconsistency detected by ld\.so: dl-fini\.c: [0-9]+: _dl_fini: "
                           rb"Assertion `.*' failed!\r?")),
)
KEPT = "Wine died by SIGSEGV in the program's exit, after every test had passed: the verdict kept"
# A GoogleTest program's last line when every test passed (a Windows program's end in CR LF).
ALL_PASSED = re.compile(rb"\[  PASSED  \] [0-9]+ tests?\.\r?")
SIGSEGV = 128 + 11  # a process that died by SIGSEGV, as a shell reports it


def last_line(text):
    lines = text.rstrip(b"\n").rsplit(b"\n", 1)
    return lines[-1] if text.strip() else b""


def again(status, out, err, names=None):
    """The rule of RULES (of those named, where names are given) by which a run that ended so
    is made again, or None."""
    for rule in RULES:
        if names is not None and rule.name not in names:
            continue
        if (status == rule.status and not (rule.before_the_program and out) and
                rule.last_line.fullmatch(last_line(err))):
            return rule
    return None


def note(name, said):
    records.note(f"wine-{name}", said)


def counted(text):
    """How many of each failure a run's output notes: {"start": N, "exit": N, "kept": N}."""
    found = records.counted(text)
    return collections.Counter({name: found[f"wine-{name}"] for name in ("start", "exit", "kept")})


def run_twice(start, names=None):
    """start() runs once and gives (status, out, err); made again, once, where a rule (of those
    named) says so."""
    status, out, err = start()
    rule = again(status, out, err, names)
    if rule is None:
        return status, out, err
    note(rule.name, f"{rule.said}: made again; it said {last_line(err).decode(errors='replace')!r}")
    return start()


def gtest(command):
    def start():
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return done.returncode, done.stdout, done.stderr

    status, out, err = run_twice(start)
    sys.stdout.buffer.write(out)
    sys.stdout.flush()
    sys.stderr.buffer.write(err)
    sys.stderr.flush()
    status = status if status >= 0 else 128 - status
    if status == SIGSEGV and ALL_PASSED.fullmatch(last_line(out)):
        note("kept", KEPT)
        return 0
    # A run that says nothing says nothing of why it failed, but for its status.
    if status != 0 and not out and not err:
        print(f"wine_failures: the program wrote nothing and ended with status {status}",
              file=sys.stderr)
    return status


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "gtest":
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(gtest(sys.argv[2:]))
