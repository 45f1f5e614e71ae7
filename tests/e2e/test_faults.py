"""The fault matrix: the program's streams set up to fail, or the kernel made to fail its
calls, and what the program must then do. Linux only."""

import contextlib
import errno
import os
import re
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest
from multiprocessing.pool import ThreadPool

from prumer_run import (EMULATOR, ON_WINE, PROGRAM, TIMEOUT, WRAPPER, command, prompts, require,
                        run, tail)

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


def skip_injection_under_emulator(test):
    # strace counts the calls of the emulator too, whose own reads vary in number from run
    # to run, so a count cannot name one of the program's calls there.
    if EMULATOR:
        test.skipTest("strace cannot single out one of the program's calls under an emulator")


def inject(syscall, error, when):
    """strace's prefix that fails the given call; error is an errno name, or retval=N."""
    fault = error if error.startswith("retval=") else f"error={error}"
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"inject={syscall}:{fault}:when={when}"]


@contextlib.contextmanager
def reset_connection():
    """One end of a TCP connection on the loopback address whose peer has reset it."""
    with socket.create_server(("127.0.0.1", 0)) as server:
        with socket.create_connection(server.getsockname()) as ours:
            theirs, _ = server.accept()
            with theirs:
                # A close that lingers for no time sends RST, not FIN.
                ours.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                ours.close()
                time.sleep(0.1)  # for the RST to arrive
                yield theirs


# The network errors, which on Linux are numbered where the program's own codes are, and
# Windows' numbers for them.
NETWORK_ERRORS = {
    "ENETDOWN": 10050, "ENETUNREACH": 10051, "ENETRESET": 10052, "ECONNABORTED": 10053,
    "ECONNRESET": 10054, "ENOBUFS": 10055, "EISCONN": 10056,
}

# Messages that mean something of the program's own, which no system error may give.
OWN_MESSAGES = {b"Invalid numeric input.", b"I/O error 104.", b"I/O error 105.",
                b"I/O error 106."}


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
                              preexec_fn=lambda: os.close(2), timeout=TIMEOUT)
        self.assertEqual(proc.stdout, prompts(1, 1))
        self.assertEqual(proc.returncode, 1)

    def test_kernel_failures(self):
        skip_injection_under_emulator(self)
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
            ("ECONNRESET in a write", inject("write", "ECONNRESET", 1), b"",
             b"I/O error 10054.", 1),
        ] + [
            (f"{name} in a read", inject("read", name, first_read), prompts(1, 1),
             b"I/O error %d." % code, 1) for name, code in NETWORK_ERRORS.items()
        ]
        for name, prefix, out, message, status in rows:
            for stdin in ["file", "pipe"]:
                with self.subTest(name, stdin=stdin):
                    self.check(run(SHORT, stdin=stdin, prefix=prefix), out, message, status)

    def test_no_system_error_reads_as_one_of_the_programs_own(self):
        skip_injection_under_emulator(self)
        require(self, "strace")
        first_read = nth_read_of_stdin(SHORT)
        retried = {errno.EINTR, errno.EAGAIN}
        numbers = [number for number in sorted(errno.errorcode) if number not in retried]
        self.assertGreater(len(numbers), 100)

        def message(number):
            return run(SHORT, prefix=inject("read", str(number), first_read)).report()

        with ThreadPool(4) as pool:
            reports = pool.map(message, numbers)
        denied = {errno.EACCES, errno.EPERM, errno.EBADF}
        for number, report in zip(numbers, reports):
            with self.subTest(errno.errorcode[number]):
                self.assertIsNotNone(report)
                self.assertNotIn(report["message"], OWN_MESSAGES)
                self.assertEqual(report["message"] == b"File access denied.", number in denied)


@unittest.skipIf(ON_WINE, "non-blocking descriptors are Linux's")
class Waiting(unittest.TestCase):
    """A non-blocking stream that is not ready is waited on in the system, not in a loop."""

    WAIT = 2.0  # seconds the stream stays not ready

    def cpu_seconds(self, stdin, stdout, make_ready):
        proc = subprocess.Popen(command(), stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL)
        time.sleep(self.WAIT)
        make_ready()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(proc.returncode, 0)
        return usage.ru_utime + usage.ru_stime

    def test_a_wait_costs_no_processor_time(self):
        if WRAPPER:
            self.skipTest("the wrapper's own start costs seconds of processor time")
        with tempfile.TemporaryFile() as answers:
            answers.write(SHORT)
            answers.seek(0)
            # Standard input: an empty non-blocking pipe, fed after a while.
            reader, writer = os.pipe()
            os.set_blocking(reader, False)

            def feed():
                os.write(writer, SHORT)
                os.close(writer)

            with os.fdopen(reader, "rb") as stdin:
                spent = self.cpu_seconds(stdin, subprocess.DEVNULL, feed)
            self.assertLess(spent, self.WAIT / 2, "waiting for input")
            # Standard output: a full non-blocking pipe, drained after a while.
            reader, writer = os.pipe()
            os.set_blocking(writer, False)
            with contextlib.suppress(BlockingIOError):
                while True:
                    os.write(writer, b"x" * 4096)
            def read_all():
                while os.read(reader, 1 << 16):
                    pass

            # Drained to its end before the descriptor is closed: a read left running would
            # take bytes from whatever gets the same descriptor number next.
            drain = threading.Thread(target=read_all)
            with os.fdopen(writer, "wb") as stdout:
                spent = self.cpu_seconds(answers, stdout, lambda: (stdout.close(), drain.start()))
            drain.join(TIMEOUT)
            self.assertFalse(drain.is_alive())
            os.close(reader)
            self.assertLess(spent, self.WAIT / 2, "waiting to write")


@unittest.skipIf(ON_WINE, "sockets on standard streams are tried on Linux")
class ResetConnections(unittest.TestCase):
    """A service started once per connection, with the socket on its standard streams."""

    def test_a_reset_connection_on_either_stream(self):
        rows = [
            ("standard input", "stdin", prompts(1, 1)),
            ("standard output", "stdout", b""),
        ]
        for name, stream, out in rows:
            with self.subTest(name), reset_connection() as connection:
                result = run(SHORT, **{stream: connection.fileno()})
                self.assertEqual((result.out, result.status), (out, 1))
                report = result.report()
                self.assertIsNotNone(report, result.err)
                self.assertEqual(report["message"], b"I/O error 10054.")


def sanitized():
    with open(PROGRAM, "rb") as program:
        return b"__asan_init" in program.read()


@unittest.skipIf(ON_WINE, "argv[0] and /proc are Linux's")
class LongProgramName(unittest.TestCase):
    def test_a_long_argv0_without_proc_keeps_the_report_whole(self):
        if EMULATOR:
            self.skipTest("qemu-user answers /proc/self/exe itself")
        if sanitized():
            self.skipTest("AddressSanitizer cannot start without /proc")
        require(self, "unshare")
        # Without /proc the name comes from argv[0], which may be of any length: its last
        # component is kept, as long as a file name can be.
        argv0 = "/" + "d" * 300 + "/" + "n" * 1100
        start = (f"import os; os.execv({os.path.abspath(PROGRAM)!r}, [{argv0!r}])")
        script = f"mount -t tmpfs none /proc && exec python3 -c \"{start}\""
        proc = subprocess.run(
            ["unshare", "--map-root-user", "--mount", "sh", "-c", script], input=b"x\n",
            capture_output=True, timeout=TIMEOUT)
        self.assertEqual((proc.stdout, proc.returncode), (prompts(1, 1), 1), proc.stderr)
        report = run(b"x\n").report()  # the same check, with the name from /proc
        match = re.fullmatch(
            rb"Exception EInOutError in module (n{255}) at ([0-9A-F]{8})\.\r\n"
            rb"Invalid numeric input\.\r\n\r\n", proc.stderr)
        self.assertIsNotNone(match, proc.stderr[:100] + b"..." + proc.stderr[-100:])
        self.assertEqual(match.group(2), report["location"])


if __name__ == "__main__":
    unittest.main()
