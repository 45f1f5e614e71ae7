"""The fault matrix: the program's streams set up to fail, or the kernel made to fail its
calls, and what the program must then do. Linux only."""

import contextlib
import os
import re
import subprocess
import tempfile
import threading
import time
import unittest

from prumer_run import ON_WINE, command, prompts, require, run, tail

SHORT = b"4\n7\n-1\n"
SHORT_OUT = prompts(1, 3) + tail(b"4, 7, ", b"  5.50")
LONG = b"1000000000\n" * 100  # fills the output buffer several times over
FILE_SIZE_LIMIT = ["prlimit", "--fsize=1024", "--"]  # SIGXFSZ is back to its default in the child


def dead_pipe():
    reader, writer = os.pipe()
    os.close(reader)
    return os.fdopen(writer, "wb")


def traced(data, syscall):
    """Runs the program under strace: its result, and its calls of `syscall` in order."""
    with tempfile.NamedTemporaryFile() as log:
        result = run(data, prefix=["strace", "-f", "-qq", "-e", f"trace={syscall}", "-o", log.name])
        with open(log.name) as lines:
            return result, [line for line in lines if f"{syscall}(" in line]


def nth_read_of_stdin(data):
    """How many read calls the program makes up to and including its first of descriptor 0,
    so that an injection counted by strace hits exactly that one."""
    for number, line in enumerate(traced(data, "read")[1], 1):
        if re.search(r"\bread\(0,", line):
            return number
    raise AssertionError("the program never read its standard input")


def inject(syscall, error, when):
    """strace's prefix that fails the given call; error is an errno name, or retval=N."""
    fault = error if error.startswith("retval=") else f"error={error}"
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"inject={syscall}:{fault}:when={when}"]


def nonblocking_pipe_fed_later(data):
    """A non-blocking pipe as standard input whose bytes come only after a while."""
    reader, writer = os.pipe()
    os.set_blocking(reader, False)

    def feed():
        time.sleep(0.3)
        os.write(writer, data)
        os.close(writer)

    threading.Thread(target=feed, daemon=True).start()
    return os.fdopen(reader, "rb")


@unittest.skipIf(ON_WINE, "the fault matrix runs on Linux")
class FaultMatrix(unittest.TestCase):
    def check(self, result, out, message, status):
        self.assertEqual(result.out, out)
        self.assertEqual(result.status, status)
        if message is None:
            self.assertEqual(result.err, b"")
        else:
            report = result.report()
            self.assertIsNotNone(report, result.err)
            self.assertEqual(report["message"], message)

    def test_streams(self):
        with contextlib.ExitStack() as stack, tempfile.TemporaryDirectory() as folder:
            keep = stack.enter_context
            read_only_path = os.path.join(folder, "read-only")
            with open(read_only_path, "wb") as prepared:
                prepared.write(b"untouched")
            directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
            stack.callback(os.close, directory)
            rows = [
                # name, run arguments, standard output, message, status
                ("standard output closed", dict(data=SHORT, stdout=None), b"",
                 b"I/O error 105.", 1),
                ("standard input closed", dict(stdin=None), prompts(1, 1), b"I/O error 104.", 1),
                ("standard input a directory", dict(stdin=directory), prompts(1, 1),
                 b"I/O error 21.", 1),
                ("standard input open for writing only",
                 dict(stdin=keep(open(os.path.join(folder, "write-only"), "wb"))),
                 prompts(1, 1), b"File access denied.", 1),
                ("standard output a read-only file",
                 dict(data=SHORT, stdout=keep(open(read_only_path, "rb"))), b"",
                 b"File access denied.", 1),
                ("standard output /dev/full", dict(data=SHORT, stdout=keep(open("/dev/full", "wb"))),
                 b"", b"I/O error 28.", 1),
                ("no reader, a full buffer during the run",
                 dict(data=LONG, stdout=keep(dead_pipe())), b"", b"I/O error 32.", 1),
                ("no reader, only at the final write-out",
                 dict(data=SHORT, stdout=keep(dead_pipe())), b"", b"I/O error 32.", 1),
                ("a file-size limit of 1 KiB", dict(data=LONG, stdout="file", prefix=FILE_SIZE_LIMIT),
                 prompts(1, 100)[:1024], b"I/O error 27.", 1),
                ("no reader while an invalid number is reported",
                 dict(data=b"x\n", stdout=keep(dead_pipe())), b"", b"I/O error 32.", 1),
                ("a non-blocking input pipe fed later",
                 dict(stdin=keep(nonblocking_pipe_fed_later(SHORT))), SHORT_OUT, None, 0),
            ]
            for name, arguments, out, message, status in rows:
                with self.subTest(name):
                    self.check(run(**arguments), out, message, status)
            with open(read_only_path, "rb") as written:
                self.assertEqual(written.read(), b"untouched")

    def test_a_short_run_to_a_pipe_is_one_write_at_the_end(self):
        require(self, "strace")
        result, calls = traced(SHORT, "write")
        writes = [call for call in calls if re.search(r"\bwrite\(1,", call)]
        self.assertEqual((result.out, result.status), (SHORT_OUT, 0))
        self.assertEqual(len(writes), 1, writes)

    def test_standard_error_closed_during_a_failure(self):
        proc = subprocess.run(command(), input=b"x\n", capture_output=False,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              preexec_fn=lambda: os.close(2), timeout=20)
        self.assertEqual(proc.stdout, prompts(1, 1))
        self.assertEqual(proc.returncode, 1)

    def test_kernel_failures(self):
        require(self, "strace")
        first_read = nth_read_of_stdin(SHORT)
        rows = [
            ("EIO in the first read of standard input", inject("read", "EIO", first_read),
             prompts(1, 1), b"I/O error 1117.", 1),
            ("EINTR in a read", inject("read", "EINTR", first_read), SHORT_OUT, None, 0),
            ("EINTR in a write", inject("write", "EINTR", 1), SHORT_OUT, None, 0),
            ("EAGAIN in a write", inject("write", "EAGAIN", 1), SHORT_OUT, None, 0),
            ("EACCES in a write", inject("write", "EACCES", 1), b"", b"File access denied.", 1),
            ("EPERM in a read", inject("read", "EPERM", first_read), prompts(1, 1),
             b"File access denied.", 1),
            # A write that moves nothing would otherwise be tried again for ever.
            ("a write that writes nothing", inject("write", "retval=0", 1), b"",
             b"I/O error 1117.", 1),
        ]
        for name, prefix, out, message, status in rows:
            for stdin in ["file", "pipe"]:
                with self.subTest(name, stdin=stdin):
                    self.check(run(SHORT, stdin=stdin, prefix=prefix), out, message, status)


if __name__ == "__main__":
    unittest.main()
