"""The failure matrix: the program's streams set up to fail, or the kernel made to fail its
calls, and what the program must then do. Linux only."""

import contextlib
import errno
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest
from multiprocessing.pool import ThreadPool
from unittest import mock

from prumer_run import (EMULATOR, MODULE, ON_WINE, PROGRAM, TIMEOUT, WRAPPER, Result, Terminal,
                        command, cpu_seconds, prompts, require, run, tail, wait_until,
                        waiting_for_input, wchan)

SHORT = b"4\n7\n-1\n"
SHORT_OUT = prompts(1, 3) + tail(b"4, 7, ", b"  5.50")
LONG = b"1000000000\n" * 100  # fills the output buffer several times over
FILE_SIZE_LIMIT = ["prlimit", "--fsize=1024", "--"]  # SIGXFSZ is back to its default in the child


def dead_pipe():
    reader, writer = os.pipe()
    os.close(reader)
    return os.fdopen(writer, "wb")


def traced(data, syscalls, stdin="pipe"):
    """Runs the program under strace: its result, and its calls of `syscalls` (strace's names
    or classes, such as %fstat) in order, each as (name, first argument, the whole line)."""
    with tempfile.NamedTemporaryFile() as log:
        result = run(data, stdin=stdin,
                     prefix=["strace", "-f", "-qq", "-e", f"trace={syscalls}", "-o", log.name])
        with open(log.name) as lines:
            calls = [re.search(r"\b(\w+)\((\w*)", line) for line in lines]
    return result, [(call[1], call[2], call.string) for call in calls if call]


def nth_call(data, syscalls, fd, holding="", stdin="pipe"):
    """The first call among `syscalls` on descriptor `fd` (whose line holds `holding`): its
    name and its number among the program's calls of that name, so that an injection
    counted by strace hits exactly that one."""
    counts = {}
    for name, first, line in traced(data, syscalls, stdin)[1]:
        counts[name] = counts.get(name, 0) + 1
        if first == str(fd) and holding in line:
            return name, counts[name]
    raise AssertionError(f"the program made no {syscalls} call on descriptor {fd} ({holding})")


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


@unittest.skipIf(ON_WINE, "the failure matrix runs on Linux")
class FailureMatrix(unittest.TestCase):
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
                    if arguments.get("prefix") == FILE_SIZE_LIMIT and counted():
                        self.skipTest("a coverage build writes its counts past the limit")
                    self.check(run(**arguments), out, message, status)
            with open(read_only_path, "rb") as written:
                self.assertEqual(written.read(), b"untouched")

    def test_a_short_run_to_a_pipe_is_one_write_at_the_end(self):
        require(self, "strace")
        result, calls = traced(SHORT, "write")
        writes = [line for _, fd, line in calls if fd == "1"]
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
        first_read = nth_call(SHORT, "read", 0)[1]
        # Asking what standard input is: only a descriptor that is not open is the program's
        # own 104; any other failure is the call's own.
        stat, stat_number = nth_call(SHORT, "%fstat", 0)
        rows = [
            ("EIO when asking what standard input is", inject(stat, "EIO", stat_number),
             prompts(1, 1), b"I/O error 1117.", 1),
            ("ENOMEM when asking what standard input is", inject(stat, "ENOMEM", stat_number),
             prompts(1, 1), b"I/O error 12.", 1),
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

    def test_a_failed_read_is_reported_without_waiting_for_the_writer(self):
        # The writer sends nothing until the program has ended: a program that read again in
        # the rest of the failed statement would wait for it until the test's time ran out,
        # and would then take its line.
        skip_injection_under_emulator(self)
        require(self, "strace")
        first_read = nth_call(SHORT, "read", 0)[1]
        reader, writer = os.pipe()
        try:
            result = run(stdin=reader, prefix=inject("read", "EIO", first_read))
            os.write(writer, b"5\n")
            os.close(writer)
            writer = None
            self.assertEqual(os.read(reader, 100), b"5\n", "the writer's line was taken")
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)
        self.check(result, prompts(1, 1), b"I/O error 1117.", 1)

    def test_a_wait_interrupted_by_a_signal_goes_on(self):
        # poll interrupted (EINTR) while a non-blocking pipe has nothing yet: waited again.
        skip_injection_under_emulator(self)
        require(self, "strace")
        with nonblocking_pipe_fed_later(SHORT) as stdin:
            result = run(stdin=stdin, prefix=inject("poll", "EINTR", "1"))
        self.check(result, SHORT_OUT, None, 0)

    def test_a_read_that_fails_inside_a_number_is_the_reads_failure(self):
        # "0x" is no number, but only because the failed read cut its text short.
        skip_injection_under_emulator(self)
        require(self, "strace")
        second_read = nth_call(b"0x", "read", 0, stdin="file")[1] + 1
        result = run(b"0x", stdin="file", prefix=inject("read", "EIO", second_read))
        self.check(result, prompts(1, 1), b"I/O error 1117.", 1)

    def test_a_give_back_that_fails_fails_the_run(self):
        # ( prumer; cat ) < answers.txt: were the failure silent, cat would go on from wherever
        # the program's reading had got to, and the rest of the file would be lost unseen. The
        # give-back needs the offset asked for at the start, and set at the end; only ESPIPE
        # (a pipe) means that there is none to give back.
        skip_injection_under_emulator(self)
        require(self, "strace")
        data = SHORT + b"\nrest\n"
        rows = [
            ("setting it at the end: EIO", "SEEK_SET", "EIO", SHORT_OUT, b"I/O error 1117.", 1),
            ("asking for it at the start: EIO", "SEEK_CUR", "EIO", prompts(1, 1),
             b"I/O error 1117.", 1),
            ("asking for it at the start: EOVERFLOW", "SEEK_CUR", "EOVERFLOW", prompts(1, 1),
             b"I/O error %d." % errno.EOVERFLOW, 1),
            ("asking for it at the start: ESPIPE", "SEEK_CUR", "ESPIPE", SHORT_OUT, None, 0),
        ]
        for name, whence, error, out, message, status in rows:
            with self.subTest(name):
                call, number = nth_call(data, "lseek", 0, whence, stdin="file")
                result = run(data, stdin="file", prefix=inject(call, error, number))
                if message is None:
                    self.assertEqual((result.out, result.err, result.status), (out, b"", status))
                else:
                    self.check(result, out, message, status)

    def test_no_system_error_reads_as_one_of_the_programs_own(self):
        skip_injection_under_emulator(self)
        require(self, "strace")
        first_read = nth_call(SHORT, "read", 0)[1]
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


@contextlib.contextmanager
def waiting_in_poll(stdin, stdout, stderr):
    """The program started, once it sleeps in poll; killed if it is still there at the end of
    the block, since a program that spins must not outlive its test."""
    proc = subprocess.Popen(command(), stdin=stdin, stdout=stdout, stderr=stderr)
    try:
        wait_until(lambda: "poll" in wchan(proc.pid), "the program to wait in poll")
        yield proc
    finally:
        proc.kill()
        proc.wait()


@unittest.skipIf(ON_WINE, "non-blocking descriptors are Linux's")
class Waiting(unittest.TestCase):
    """A non-blocking stream that is not ready is waited on in the system, not in a loop."""

    WAIT = 2.0  # seconds the stream stays not ready once the program waits

    def cpu_share_while_waiting(self, stdin, stdout, make_ready):
        """The program's processor time while it waits for a stream, as a share of the time
        it waited. It must be asleep in poll first: a program that spins never is, however
        little of a busy machine it gets."""
        with waiting_in_poll(stdin, stdout, subprocess.DEVNULL) as proc:
            spent, started = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(self.WAIT)
            share = (cpu_seconds(proc.pid) - spent) / (time.monotonic() - started)
            make_ready()
            self.assertEqual(proc.wait(TIMEOUT), 0)
        return share

    def test_a_wait_costs_no_processor_time(self):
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
                share = self.cpu_share_while_waiting(stdin, subprocess.DEVNULL, feed)
            self.assertLess(share, 0.05, "waiting for input")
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
                share = self.cpu_share_while_waiting(
                    answers, stdout, lambda: (stdout.close(), drain.start()))
            drain.join(TIMEOUT)
            self.assertFalse(drain.is_alive())
            os.close(reader)
            self.assertLess(share, 0.05, "waiting to write")

    def limited_while_waiting(self, feed, stdout):
        """Runs the program on an empty non-blocking input pipe; once it waits there, allows it
        no open files at all and feeds it `feed`. The limit is set on the running program, so
        that a dynamically linked one has loaded its libraries first."""
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        try:
            with waiting_in_poll(reader, stdout, subprocess.PIPE) as proc:
                subprocess.run(["prlimit", f"--pid={proc.pid}", "--nofile=0"], check=True)
                os.write(writer, feed)
                _, err = proc.communicate(timeout=TIMEOUT)
                return Result(b"", err, proc.returncode)
        finally:
            os.close(reader)
            os.close(writer)

    def assert_reported(self, result, message):
        self.assertEqual(result.status, 1, result.err)
        report = result.report()
        self.assertIsNotNone(report, result.err)
        self.assertEqual(report["message"], message)

    def test_a_wait_that_fails_under_a_limit_is_reported(self):
        # Under a limit of no open files at all, poll fails (EINVAL) on any descriptor; tried
        # again at once, the read or the write would spin for ever.
        if EMULATOR or WRAPPER or sanitized() or counted():
            self.skipTest("an emulator, a wrapper, a sanitizer's runtime or a coverage build "
                          "opens files of its own, which no limit allows")
        full_reader, full_writer = os.pipe()  # a full output pipe, its reader kept open
        os.set_blocking(full_writer, False)
        with contextlib.suppress(BlockingIOError):
            while True:
                os.write(full_writer, b"x" * 4096)
        rows = [
            # The next read finds the pipe empty again, and waits.
            ("an empty input pipe", b"4\n", subprocess.DEVNULL),
            # The whole run and its closing line; the last write finds the pipe full.
            ("a full output pipe", SHORT + b"\n", full_writer),
        ]
        try:
            for name, feed, stdout in rows:
                with self.subTest(name):
                    self.assert_reported(self.limited_while_waiting(feed, stdout),
                                         b"I/O error 22.")
        finally:
            os.close(full_reader)
            os.close(full_writer)

    def test_a_wait_that_fails_with_enomem_is_reported(self):
        skip_injection_under_emulator(self)
        require(self, "strace")
        reader, writer = os.pipe()  # an empty input pipe
        os.set_blocking(reader, False)
        with os.fdopen(reader, "rb"), os.fdopen(writer, "wb"):
            result = run(stdin=reader, prefix=inject("poll", "ENOMEM", "1+"))
        self.assert_reported(result, b"I/O error 12.")


@contextlib.contextmanager
def refused(*names):
    """/proc/PID/NAME refused to this reader for each name, as the kernel refuses a reader
    that may not attach to the process (Yama's ptrace_scope=1)."""
    real = open

    def guarded(path, *args, **options):
        if isinstance(path, str) and path.startswith("/proc/") and \
                os.path.basename(path) in names:
            raise PermissionError(13, "Permission denied", path)
        return real(path, *args, **options)

    with mock.patch("builtins.open", guarded):
        yield


@unittest.skipIf(ON_WINE, "the kernel's view of a process is Linux's")
class WaitProbe(unittest.TestCase):
    """What the waiting tests make of a process, by what the kernel shows their reader."""

    def started(self, args, **options):
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, **options)
        self.addCleanup(proc.wait)
        self.addCleanup(proc.kill)
        return proc

    def test_by_the_call_and_by_the_wait_channel(self):
        reading = self.started(command(), stdin=subprocess.PIPE)
        self.addCleanup(reading.stdin.close)
        sleeping = self.started(["sleep", "60"])  # clock_nanosleep(0, ...): 0 is no descriptor
        for names in [(), ("syscall",)]:
            with self.subTest(refused=names), refused(*names):
                wait_until(lambda: waiting_for_input(reading.pid), "the program to read")
                wait_until(lambda: "nanosleep" in wchan(sleeping.pid), "sleep to sleep")
                self.assertFalse(waiting_for_input(sleeping.pid))

    def test_a_reader_refused_both_skips_and_says_why(self):
        sleeping = self.started(["sleep", "60"])
        wait_until(lambda: "nanosleep" in wchan(sleeping.pid), "sleep to sleep")
        with refused("syscall", "wchan"):
            with self.assertRaisesRegex(unittest.SkipTest, "neither the call nor the wait"):
                waiting_for_input(sleeping.pid)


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


def built_with(mark):
    with open(PROGRAM, "rb") as program:
        return mark in program.read()


def sanitized():
    return built_with(b"__asan_init")


def counted():
    """Whether the program is a coverage build, which writes its counts to files as it ends,
    and says so on standard error where it cannot."""
    return built_with(b".gcda")


def report_line(module):
    """The whole report of an invalid number, with the given module name."""
    return re.compile(rb"Exception EInOutError in module " + re.escape(module)
                      + rb" at ([0-9A-F]{8})\.\r\nInvalid numeric input\.\r\n\r\n")


@unittest.skipIf(ON_WINE, "file names, argv[0] and /proc are Linux's")
class ModuleNames(unittest.TestCase):
    """The report names the program's file on one line, harmlessly, whatever its name."""

    def copy_named(self, folder, name):
        copy = os.path.join(folder.encode(), name)
        shutil.copy2(PROGRAM, copy)
        return copy

    def test_a_file_named_with_control_characters(self):
        rows = [
            (b"pru\nmer", b"pru?mer"),
            (b"\x1b]0;title\x07", b"?]0;title?"),
            (b"pr\xc5\xafm\xc4\x9br", b"pr\xc5\xafm\xc4\x9br"),  # UTF-8, shown as it is
            (b"a\xe2\x80\xaeexe.txt", b"a?exe.txt"),  # a right-to-left override
            (b"latin-2 pr\xf9m\xecr", b"latin-2 pr?m?r"),  # no UTF-8: no raw high bytes
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, shown in rows:
                with self.subTest(name=name):
                    proc = subprocess.run(command(program=self.copy_named(folder, name)),
                                          input=b"x\n", capture_output=True, timeout=TIMEOUT)
                    self.assertEqual((proc.stdout, proc.returncode), (prompts(1, 1), 1))
                    self.assertRegex(proc.stderr, report_line(shown))

    def test_the_file_as_it_was_when_the_program_started(self):
        # A package upgrade replaces the program's file while it runs; /proc then calls it
        # "prumer (deleted)".
        def deleted(path):
            os.remove(path)

        def replaced(path):
            shutil.copy2(PROGRAM, path + b".new")
            os.replace(path + b".new", path)

        def renamed(path):
            os.replace(path, path + b"-renamed")

        with tempfile.TemporaryDirectory() as folder:
            for change in [deleted, replaced, renamed]:
                with self.subTest(change.__name__):
                    copy = self.copy_named(folder, b"prumer-copy")
                    term = Terminal(program=copy)
                    term.expect(prompts(1, 1))
                    change(copy)
                    term.type(b"x\n")
                    status, err = term.finish()
                    self.assertEqual(status, 1)
                    self.assertRegex(err, report_line(b"prumer-copy"))

    def test_a_name_from_argv0_without_proc(self):
        if EMULATOR:
            self.skipTest("qemu-user answers /proc/self/exe itself")
        if sanitized():
            self.skipTest("AddressSanitizer cannot start without /proc")
        require(self, "unshare")
        require(self, "perl")
        module = MODULE.encode()
        rows = [
            # Only argv[0] can be longer than a file name may be: cut to 255 characters.
            (b"/" + b"d" * 300 + b"/" + b"n" * 1100, b"n" * 255),
            (b"/x/" + b"\xc5\x99" * 300, b"\xc5\x99" * 255),  # never inside a character
            (b"pru\nmer\x1b[2J", b"pru?mer?[2J"),
            # Nothing to name: the name the program was built with.
            (b"", module),
            (b"/usr/local/bin/", module),
        ]
        # Without /proc the name comes from argv[0], which perl can set to anything.
        script = ('mount -t tmpfs none /proc && '
                  'exec perl -e \'exec {$ARGV[0]} @ARGV[1..$#ARGV] or die "$!"\' "$@"')
        location = run(b"x\n").report()["location"]  # the same check, named from /proc
        for argv0, shown in rows:
            with self.subTest(argv0=argv0[:20]):
                proc = subprocess.run(
                    ["unshare", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                     os.path.abspath(PROGRAM), argv0], input=b"x\n", capture_output=True,
                    timeout=TIMEOUT)
                self.assertEqual((proc.stdout, proc.returncode), (prompts(1, 1), 1), proc.stderr)
                match = report_line(shown).fullmatch(proc.stderr)
                self.assertIsNotNone(match, proc.stderr[:100] + b"..." + proc.stderr[-100:])
                self.assertEqual(match.group(1), location)


if __name__ == "__main__":
    unittest.main()
