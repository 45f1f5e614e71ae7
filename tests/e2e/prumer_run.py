"""Runs the built program the way a user does, with real files, pipes and terminals.

PRUMER names the program; PRUMER_EMULATOR, if set, the command that runs a program built
for another system (qemu-user, Wine), as a list like CMake's CROSSCOMPILING_EMULATOR;
PRUMER_WRAPPER, if set, a command that runs around it (valgrind).
"""

import fcntl
import os
import re
import select
import signal
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import records
import wine_failures

PROGRAM = os.environ["PRUMER"]
EMULATOR = [word for word in os.environ.get("PRUMER_EMULATOR", "").split(";") if word]
WRAPPER = os.environ.get("PRUMER_WRAPPER", "").split()
MODULE = os.path.basename(PROGRAM)
ON_WINE = PROGRAM.endswith(".exe")
TIMEOUT = 120 if EMULATOR or WRAPPER else 20

# Tools that some tests need. A missing one fails its tests, unless PRUMER_ALLOW_MISSING
# names it (names separated by spaces): then they are skipped, and the log says why.
ALLOW_MISSING = os.environ.get("PRUMER_ALLOW_MISSING", "").split()
MISSING_TOOL = "is not installed, and PRUMER_ALLOW_MISSING allows that"

REPORT = re.compile(
    rb"Exception EInOutError in module (?P<module>[^\r\n]+) at (?P<location>[0-9A-F]{8})\.\r\n"
    rb"(?P<message>[^\r\n]*)\r\n\r\n"
)


def require(test, tool):
    """Fails the test when `tool` is not installed, or skips it where that is allowed."""
    if shutil.which(tool):
        return
    if tool in ALLOW_MISSING:
        test.skipTest(f"{tool} {MISSING_TOOL}")
    records.note("missing-tool", tool)
    test.fail(f"{tool} is not installed (PRUMER_ALLOW_MISSING={tool} turns this into a skip)")


def unread(fd):
    """How many bytes the pipe behind `fd` holds."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def require_locale(test, name):
    """Fails the test when the system lacks the locale `name` (as `locale -a` lists it), or
    skips it where PRUMER_ALLOW_MISSING names the locale."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = name.lower().replace("-", "")
    if any(locale.lower().replace("-", "") == wanted for locale in listed):
        return
    if name in ALLOW_MISSING:
        test.skipTest(f"the locale {name} {MISSING_TOOL}")
    records.note("missing-tool", f"the locale {name}")
    test.fail(f"the locale {name} is missing (localedef makes it; PRUMER_ALLOW_MISSING={name} "
              "turns this into a skip)")


def wchan(pid):
    """Where in the kernel the process sleeps (its wait channel), or "" once it has ended."""
    try:
        with open(f"/proc/{pid}/wchan") as channel:
            return channel.read()
    except FileNotFoundError:
        return ""


# The calls that wait for standard input, by their numbers on the machine's own architecture
# (an emulator, qemu-user, makes the program's calls as the machine's own): reads (read,
# readv, pread64) and waits (poll, ppoll, select, pselect6).
INPUT_CALLS = {
    "x86_64": {"read": 0, "readv": 19, "pread64": 17, "poll": 7, "ppoll": 271, "select": 23,
               "pselect6": 270},
    "aarch64": {"read": 63, "readv": 65, "pread64": 67, "ppoll": 73, "pselect6": 72},
}.get(os.uname().machine, {})
WAITS = {"poll", "ppoll", "select", "pselect6"}
# Where a process sleeps in a read of a pipe or a terminal, or in a poll.
INPUT_CHANNELS = ("pipe_read", "wait_woken", "n_tty_read", "poll", "select")


def waiting_for_input(pid):
    """Whether the process sleeps in the kernel in a call on standard input: a read of
    descriptor 0, or a wait (poll, select). The call and its arguments (/proc/PID/syscall)
    are shown only to a reader that may attach to the process, which Yama's ptrace_scope=1
    refuses a user who is not root for a process that is not its descendant (a program in a
    tmux window): there the wait channel tells, which every reader may see. A reader refused
    both skips the test, and says why. An emulator (qemu-user) or a wrapper (valgrind) makes
    the program's calls in the same thread, so this tells the program's own state there too."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return False
    if state != "S":
        return False
    try:
        with open(f"/proc/{pid}/syscall") as call:
            words = call.read().split()
    except (FileNotFoundError, ProcessLookupError):
        return False
    except PermissionError:
        words = None
    try:
        channel = wchan(pid)
    except PermissionError:
        if words is None:
            raise unittest.SkipTest(f"the kernel shows this user neither the call nor the wait "
                                    f"channel of process {pid} (Yama's ptrace_scope?)") from None
        channel = ""
    if words is None or not INPUT_CALLS:
        return any(name in channel for name in INPUT_CHANNELS)
    if len(words) < 2 or words[0] == "running":
        return False
    calls = {number: name for name, number in INPUT_CALLS.items()}
    name = calls.get(int(words[0]))
    return name in WAITS or (name is not None and words[1] == "0x0")


def cpu_seconds(pid):
    """The processor time the process has taken so far, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"waited in vain for {what}")
        time.sleep(0.01)


def command(prefix=(), args=(), program=PROGRAM):
    return [*prefix, *WRAPPER, *EMULATOR, program, *args]


def prompts(first, last):
    return b"".join(b"Zadej %d cislo: " % slot for slot in range(first, last + 1))


def tail(values, field):
    return b"Vektor\r\n" + values + b"\r\nPrumer je: " + field + b"\r\n"


class Result:
    def __init__(self, out, err, status):
        self.out, self.err, self.status = out, err, status

    def report(self):
        """The report's parts, or None when standard error is not exactly one report."""
        match = REPORT.fullmatch(self.err)
        return match.groupdict() if match else None


def _stream(kind, temporary):
    """Popen's argument for a stream given as "pipe", "file" (the temporary file), None
    (closed in the child) or an open file; and whether the child must close it."""
    if kind == "file":
        return temporary, False
    if kind == "pipe":
        return subprocess.PIPE, False
    if kind is None:
        return subprocess.DEVNULL, True
    return kind, False


def run(data=b"", stdin="pipe", stdout="pipe", prefix=(), args=()):
    """Runs the program once, or under Wine twice where one of Wine's own failures ended the
    first run (wine_failures.py), which standard error says. A run whose streams are the
    caller's own (an open file or descriptor) is made again only where Wine failed to start
    it: once the program has run, what it read or wrote there cannot be given anew.

    stdin: "pipe" or "file" (data is fed through it), an open file or descriptor, or None
    for closed. stdout: "pipe", "file", an open file or descriptor, or None for closed.
    """
    def start():
        result = run_once(data, stdin, stdout, prefix, args)
        return result.status, result.out, result.err

    if not ON_WINE:
        return run_once(data, stdin, stdout, prefix, args)
    given_anew = all(stream in ("pipe", "file", None) for stream in (stdin, stdout))
    status, out, err = wine_failures.run_twice(start, None if given_anew else ("start",))
    return Result(out, err, status)


def run_once(data, stdin, stdout, prefix, args):
    with tempfile.TemporaryFile() as infile, tempfile.TemporaryFile() as outfile:
        infile.write(data)
        infile.seek(0)
        stdin_arg, close_stdin = _stream(stdin, infile)
        stdout_arg, close_stdout = _stream(stdout, outfile)
        closed = [fd for fd, close in [(0, close_stdin), (1, close_stdout)] if close]
        # A group of its own, so that a program that hangs goes with its prefix (strace).
        proc = subprocess.Popen(
            command(prefix, args), stdin=stdin_arg, stdout=stdout_arg, stderr=subprocess.PIPE,
            preexec_fn=lambda: [os.close(fd) for fd in closed], process_group=0)
        try:
            out, err = proc.communicate(data if stdin == "pipe" else None, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)  # a program that hangs must not outlive its test
            proc.communicate()
            raise
        if stdout == "file":
            outfile.seek(0)
            out = outfile.read()
        return Result(out or b"", err, proc.returncode)


class Terminal:
    """The program on a pseudo-terminal that echoes nothing and passes its bytes unchanged,
    so what the master side reads is exactly what the program wrote."""

    def __init__(self, prefix=(), program=PROGRAM):
        import pty

        self.master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.OPOST  # no output processing: CR LF stays CR LF
        attrs[3] &= ~termios.ECHO  # input stays out of the output
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.proc = subprocess.Popen(
            command(prefix, program=program), stdin=slave, stdout=slave, stderr=subprocess.PIPE,
            close_fds=True)
        os.close(slave)
        self.seen = b""

    def expect(self, text):
        """Waits until the output so far ends with `text`; returns everything new."""
        deadline = time.monotonic() + TIMEOUT
        while not self.seen.endswith(text):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                raise AssertionError(f"waited for {text!r}, have {self.seen[-200:]!r}")
            try:
                self.seen += os.read(self.master, 4096)
            except OSError:  # the program closed the terminal
                raise AssertionError(f"ended before {text!r}, have {self.seen[-200:]!r}")
        return self.seen

    def drain(self):
        """Takes in whatever the program has written so far; returns all of it."""
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # the program closed the terminal
                break
            if not chunk:
                break
            self.seen += chunk
        return self.seen

    def type(self, line):
        os.write(self.master, line)

    def finish(self):
        status = self.proc.wait(timeout=TIMEOUT)
        err = self.proc.stderr.read()
        self.proc.stderr.close()
        os.close(self.master)
        return status, err
