"""End-to-end: the built program with real standard streams, compared byte for byte."""

import contextlib
import itertools
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from prumer_run import (EMULATOR, MODULE, ON_WINE, PROGRAM, TIMEOUT, WRAPPER, Result, Terminal,
                        command, prompts, require_locale, run, tail, unread, wait_until,
                        waiting_for_input)

STREAMS = [("file", "file"), ("pipe", "pipe"), ("file", "pipe"), ("pipe", "file")]

NORMAL_RUNS = [
    ("the typical road", b"4\n7\n-1\n\n", prompts(1, 3) + tail(b"4, 7, ", b"  5.50")),
    ("the listing example", b"5\n10\n0\n-1\n", prompts(1, 4) + tail(b"5, 10, 0, ", b"  5.00")),
    ("no values", b"-1\n", prompts(1, 1) + tail(b"", b"  0.00")),
    ("CR LF lines and hexadecimal", b"$A\r\n0x14\r\n-1\r\n", prompts(1, 3) + tail(b"10, 20, ", b" 15.00")),
    ("the largest value", b"2147483647\n-1\n", prompts(1, 2) + tail(b"2147483647, ", b"2147483647.00")),
    ("a large exact sum", b"2147483647\n1\n-1\n", prompts(1, 3) + tail(b"2147483647, 1, ", b"1073741824.00")),
    ("99 values, then a negative one", b"3\n" * 99 + b"-7\n",
     prompts(1, 100) + tail(b"3, " * 99, b"  3.00")),
    ("100 values fill the table", b"1\n2\n" * 50 + b"9\n9\n",
     prompts(1, 100) + tail(b"1, 2, " * 50, b"  1.50")),
    ("the input ends without a negative value", b"4\n7\n", prompts(1, 3) + tail(b"4, 7, ", b"  5.50")),
    ("no line end at the end", b"4\n7", prompts(1, 3) + tail(b"4, 7, ", b"  5.50")),
    ("blank lines bring no prompt", b"\n \t\n4\n\n-1\n", prompts(1, 2) + tail(b"4, ", b"  4.00")),
    ("a second number on a line is discarded", b"4 5\n6\n-1\n", prompts(1, 3) + tail(b"4, 6, ", b"  5.00")),
    ("a carriage return alone", b"12\r34\n56\n-1\n", prompts(1, 3) + tail(b"12, 56, ", b" 34.00")),
    ("Ctrl+Z ends the input", b"12\x1a34\n-1\n", prompts(1, 2) + tail(b"12, ", b" 12.00")),
    ("a long run of leading zeros", b"+" + b"0" * 100000 + b"5\n-1\n", prompts(1, 2) + tail(b"5, ", b"  5.00")),
    ("the closing wait takes one line of several", b"4\n-1\nclosing\nmore\nlines\n",
     prompts(1, 2) + tail(b"4, ", b"  4.00")),
    # As Notepad saves UTF-8, and Windows PowerShell 5.1 pipes it with a UTF-8 $OutputEncoding.
    ("a byte order mark at the start", b"\xef\xbb\xbf4\r\n-1\r\n",
     prompts(1, 2) + tail(b"4, ", b"  4.00")),
]


class NormalRuns(unittest.TestCase):
    def test_byte_for_byte_with_files_and_pipes(self):
        for name, data, expected in NORMAL_RUNS:
            for stdin, stdout in STREAMS:
                with self.subTest(name, stdin=stdin, stdout=stdout):
                    result = run(data, stdin=stdin, stdout=stdout)
                    # All three at once, so that a failure shows what the run wrote to
                    # standard error and how it ended.
                    self.assertEqual((result.out, result.err, result.status), (expected, b"", 0))

    @unittest.skipUnless(ON_WINE, "only a Windows program makes a Windows pipe")
    def test_windows_pipes(self):
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        rows = [
            # Reads of a Windows pipe whose writer has closed fail with ERROR_BROKEN_PIPE.
            ("a broken pipe ends the input", [], b"4\n7", prompts(1, 3) + tail(b"4, 7, ", b"  5.50")),
            # A message longer than a read fails it with ERROR_MORE_DATA, having delivered
            # what the read could take; the rest comes with the next read.
            ("a message of 70,000 bytes on a message-mode pipe", ["--messages"],
             b"7" + b" " * 69998 + b"\n-1\n", prompts(1, 2) + tail(b"7, ", b"  7.00")),
            # An empty message reads as no bytes, and the writer is still there: no end.
            ("an empty message before each line", ["--empty-messages"], b"4\n6\n-1\n",
             prompts(1, 3) + tail(b"4, 6, ", b"  5.00")),
        ]
        for name, options, data, out in rows:
            with self.subTest(name):
                proc = subprocess.run(
                    [*EMULATOR, os.environ["PRUMER_WINDOWS_PIPE"], *options, program],
                    input=data, capture_output=True, timeout=TIMEOUT)
                self.assertEqual((proc.stdout, proc.stderr, proc.returncode), (out, b"", 0))

    @unittest.skipUnless(ON_WINE, "only a Windows program makes a Windows pipe")
    def test_a_nonblocking_windows_pipe(self):
        # Git Bash's, MSYS2's and Cygwin's runtimes can leave a pipe in nonblocking mode: each
        # read that finds nothing yet fails at once with ERROR_NO_DATA. The writer is silent
        # for a second, then writes, then goes; the program waits for it with short sleeps,
        # not in a loop that spins.
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        proc = subprocess.run([*EMULATOR, os.environ["PRUMER_WINDOWS_PIPE"], "--nowait", program],
                              input=b"4\n7\n-1\n", capture_output=True, timeout=TIMEOUT)
        said = re.fullmatch(rb"processor time: (\d+) ms\r?\n", proc.stderr)
        self.assertEqual((proc.stdout, proc.returncode),
                         (prompts(1, 3) + tail(b"4, 7, ", b"  5.50"), 0))
        self.assertIsNotNone(said, proc.stderr)
        self.assertLess(int(said[1]), 250, "a second's wait took that much processor time")

    @unittest.skipUnless(ON_WINE, "only a Windows program makes a Windows pipe")
    def test_git_bashs_terminal(self):
        # Git Bash's and MSYS2's terminal, mintty, hands a native program named pipes whose
        # names say that they are a terminal's: ...-to-master up to Cygwin 3.1, whose bytes the
        # runtime passes on as they are, and ...-to-master-nat since 3.2, whose bytes it
        # converts from the console's output code page. Each line is written once its prompt
        # has come (the helper says on standard error where one did not come); the report is
        # in UTF-8, mintty's charset, on the first, whatever the code page of the console Wine
        # has, and in that code page on the second (852, as cs_CZ's).
        require_locale(self, "cs_CZ.UTF-8")
        name = "pr\u016fm\u011br.exe"
        rows = [
            ("the typical road", b"4\n7\n-1\n", prompts(1, 3) + tail(b"4, 7, ", b"  5.50"), 0),
            ("an invalid number", b"x\n", prompts(1, 1), 1),
        ]
        forms = [("--terminal", name.encode()), ("--terminal-nat", name.encode("cp852"))]
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, name)
            shutil.copy2(PROGRAM, copy)
            for (row, data, out, status), (form, shown) in itertools.product(rows, forms):
                with self.subTest(row, form=form):
                    proc = subprocess.run(
                        [*EMULATOR, os.environ["PRUMER_WINDOWS_PIPE"], form,
                         "Z:" + copy.replace("/", "\\")],
                        input=data, capture_output=True, timeout=TIMEOUT,
                        env={**os.environ, "LC_ALL": "cs_CZ.UTF-8"})
                    self.assertEqual((proc.stderr, proc.returncode), (b"", status))
                    self.assertEqual(proc.stdout[:len(out)], out)
                    after = proc.stdout[len(out):]
                    if status == 0:
                        self.assertEqual(after, b"")
                    else:
                        report = Result(b"", after, status).report()
                        self.assertIsNotNone(report, proc.stdout)
                        self.assertEqual(report["module"], shown)

    @unittest.skipUnless(ON_WINE, "only a Windows program makes a Windows pipe")
    def test_the_report_to_a_nonblocking_windows_pipe(self):
        # Standard error a pipe in nonblocking mode, with room for so many bytes when the
        # report comes: Wine's write then takes nothing, Windows' what fits. The report
        # arrives whole, waited for with short sleeps, not in a loop that spins.
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        for room in [0, 40, 200]:
            with self.subTest(room=room):
                proc = subprocess.run(
                    [*EMULATOR, os.environ["PRUMER_WINDOWS_PIPE"], "--error-room", str(room),
                     program], input=b"x\n", capture_output=True, timeout=TIMEOUT)
                said = re.fullmatch(rb"(.*)processor time: (\d+) ms\r?\n", proc.stderr, re.S)
                self.assertIsNotNone(said, proc.stderr)
                self.assertEqual((proc.stdout, proc.returncode), (prompts(1, 1), 1))
                report = Result(b"", said[1], 1).report()
                self.assertIsNotNone(report, said[1])
                self.assertEqual(report["message"], b"Invalid numeric input.")
                self.assertLess(int(said[2]), 250, "a second's wait took that much processor time")

    def test_command_line_is_ignored(self):
        result = run(b"4\n-1\n", args=["--help", "-x"])
        self.assertEqual((result.out, result.err, result.status),
                         (prompts(1, 2) + tail(b"4, ", b"  4.00"), b"", 0))


LEFT_OVER = b"".join(b"line %d\n" % i for i in range(20000))  # 148 KiB: over two blocks

# ( prumer; cat ) < file: input, what prumer writes, what cat gets after it.
NEXT_READER_RUNS = [
    ("the typical road, then more lines", b"4\n7\n-1\n\nmore\nlines\n",
     prompts(1, 3) + tail(b"4, 7, ", b"  5.50"), b"more\nlines\n"),
    ("the closing line is the last", b"4\n7\n-1\nclosing\n",
     prompts(1, 3) + tail(b"4, 7, ", b"  5.50"), b""),
    ("a full table, the closing line, then more", b"1\n" * 100 + b"closing\nmore\n",
     prompts(1, 100) + tail(b"1, " * 100, b"  1.00"), b"more\n"),
    ("more than a block left over", b"4\n-1\nclosing\n" + LEFT_OVER,
     prompts(1, 2) + tail(b"4, ", b"  4.00"), LEFT_OVER),
    ("CR LF lines, blank lines at a prompt", b"\r\n\r\n4\r\n \r\n-1\r\nclosing\r\nnext\r\n",
     prompts(1, 2) + tail(b"4, ", b"  4.00"), b"next\r\n"),
    ("Ctrl+Z ends the input", b"4\n7\x1arest\n",
     prompts(1, 3) + tail(b"4, 7, ", b"  5.50"), b"\x1arest\n"),
]


class NextReader(unittest.TestCase):
    """The rest of a file is left to whoever reads the same open file next."""

    def test_the_rest_of_a_file_goes_to_the_next_reader(self):
        for name, data, expected, rest in NEXT_READER_RUNS:
            with self.subTest(name), tempfile.TemporaryFile() as answers:
                answers.write(data)
                answers.seek(0)
                result = run(stdin=answers)
                self.assertEqual((result.out, result.err, result.status), (expected, b"", 0))
                after = subprocess.run(["cat"], stdin=answers, capture_output=True, check=True)
                self.assertEqual(after.stdout, rest)

    def test_standard_output_the_same_open_file(self):
        # prumer <>answers >&0: the run's own writes move the offset the next reader gets.
        # That holds when the first read takes all of the input, whatever the run writes.
        long_line = b"4" + b" " * (50 * 1024) + b"\n"  # all in the first read still
        rows = [
            ("short", b"4\n-1\n\n", prompts(1, 2) + tail(b"4, ", b"  4.00")),
            ("50 KiB, more than 1 KiB written", long_line + b"1\n" * 99 + b"\n",
             prompts(1, 100) + tail(b"4, " + b"1, " * 99, b"  1.03")),
        ]
        for name, data, expected in rows:
            with self.subTest(name), tempfile.TemporaryFile() as answers:
                answers.write(data + b"rest\n")
                answers.seek(0)
                proc = subprocess.run(command(), stdin=answers, stdout=answers,
                                      stderr=subprocess.PIPE, timeout=TIMEOUT)
                self.assertEqual((proc.stderr, proc.returncode), (b"", 0))
                # Right after the closing line: the rest of the input, then what the run
                # wrote after it.
                self.assertEqual(os.read(answers.fileno(), 1 << 20), b"rest\n" + expected)

    def test_a_shared_file_read_in_more_than_one_block(self):
        # The run reads ahead 64 KiB, so its first 1 KiB of output lands at that offset, over
        # input it has not read yet. The documents say so; nothing is promised beyond it.
        lines = [b"%-998d\n" % (value + 1) for value in range(100)]
        with tempfile.TemporaryFile() as answers:
            answers.write(b"".join(lines))
            answers.seek(0)
            subprocess.run(command(), stdin=answers, stdout=answers, stderr=subprocess.DEVNULL,
                           timeout=TIMEOUT)
            answers.seek(64 * 1024)
            self.assertEqual(answers.read(1024), prompts(1, 100)[:1024])

    def test_a_file_of_more_than_2_gib(self):
        # A 32-bit system must use 64-bit offsets even to ask what kind of file this is, and
        # to give back the rest of the input past 2 GiB and past 4 GiB.
        for start in [0, (2 << 30) + 10, (4 << 30) + 10]:
            with self.subTest(start=start), tempfile.TemporaryFile() as answers:
                answers.truncate(3 << 30)  # sparse: takes no room on the disk
                answers.seek(start)
                answers.write(b"4\n-1\n\nrest\n")
                answers.seek(start)
                result = run(stdin=answers)
                self.assertEqual((result.out, result.err, result.status),
                                 (prompts(1, 2) + tail(b"4, ", b"  4.00"), b"", 0))
                self.assertEqual(os.lseek(answers.fileno(), 0, os.SEEK_CUR), start + 6)
                self.assertEqual(os.read(answers.fileno(), 5), b"rest\n")


def written_by_the_closing_wait(data):
    """Runs the program with pipes on both sides, fed `data`, up to its closing wait.
    Returns what the output pipe holds then, all that follows it, and the exit status."""
    in_read, in_write = os.pipe()
    out_read, out_write = os.pipe()
    proc = subprocess.Popen(command(), stdin=in_read, stdout=out_write, stderr=subprocess.DEVNULL)
    os.close(out_write)
    try:
        # The program reads again only once it has used all it holds. So once the lone "x"
        # sent after the answers has been read, the closing wait has begun, and every
        # statement before it has run.
        for part in [data, b"x"]:
            os.write(in_write, part)
            wait_until(lambda: unread(in_read) == 0, "the program to read its input")
        early = os.read(out_read, held) if (held := unread(out_read)) else b""
        os.write(in_write, b"\n")
        os.close(in_write)
        rest = b""
        while chunk := os.read(out_read, 65536):
            rest += chunk
        return early, rest, proc.wait(timeout=TIMEOUT)
    finally:
        os.close(in_read)
        os.close(out_read)


class OutputToAPipe(unittest.TestCase):
    """A terminal gets each statement as it ends (TerminalRuns); a pipe gets nothing but full
    blocks of 1 KiB while the run goes on, and the rest at its end."""

    def test_nothing_but_full_blocks_before_the_end(self):
        long = b"1000000000\n" * 69 + b"-1\n"  # more than 1 KiB of output, less than 2
        for name, data, out in [
            ("a short run", b"4\n7\n-1\n", prompts(1, 3) + tail(b"4, 7, ", b"  5.50")),
            ("a run of more than 1 KiB", long,
             prompts(1, 70) + tail(b"1000000000, " * 69, b"1000000000.00")),
        ]:
            with self.subTest(name):
                early, rest, status = written_by_the_closing_wait(data)
                self.assertEqual(early, out[:len(out) // 1024 * 1024])
                self.assertEqual((early + rest, status), (out, 0))


class FailureReports(unittest.TestCase):
    def assertReport(self, result, message, out):
        self.assertEqual(result.status, 1)
        self.assertEqual(result.out, out)
        report = result.report()
        self.assertIsNotNone(report, result.err)
        self.assertEqual(report["module"].decode(), MODULE)
        self.assertEqual(report["message"], message)
        return report["location"]

    def test_invalid_number(self):
        for text in [b"abc", b"1.5", b"12abc", b"\xef\xbb\xbf5", b"2147483648", b"0" * 40 + b"x"]:
            for stdin, stdout in STREAMS:
                with self.subTest(text=text[:20], stdin=stdin, stdout=stdout):
                    result = run(b"4\n" + text + b"\n-1\n", stdin=stdin, stdout=stdout)
                    self.assertReport(result, b"Invalid numeric input.", prompts(1, 2))

    # Wine hands a program a handle even for a closed stream, and fails its calls with a code
    # of their own; Windows hands it none, and so does Linux, which is what 104 and 105 stand
    # for. Linux's closed streams, a full device and a pipe with no reader are rows of the
    # failure matrix (test_failures.py), with the rest of the streams that fail.
    @unittest.skipUnless(ON_WINE, "Linux's closed streams are rows of the failure matrix")
    def test_closed_streams_under_wine(self):
        result = run(stdin=None)
        self.assertEqual((result.status, result.out), (1, prompts(1, 1)))
        result = run(b"4\n-1\n", stdout=None)
        self.assertEqual(result.status, 1)
        self.assertIsNotNone(result.report(), result.err)

    def test_a_long_path(self):
        # Far past MAX_PATH, as a long path (\\?\\...) can be on Windows: the name is still
        # the file's own.
        name = "prumer-copy" + (".exe" if ON_WINE else "")
        with tempfile.TemporaryDirectory() as folder:
            deep = os.path.join(folder, *["d" * 100] * 12)
            os.makedirs(deep)
            copy = os.path.join(deep, name)
            shutil.copy2(PROGRAM, copy)
            proc = subprocess.run(command(program=copy), input=b"x\n", capture_output=True,
                                  timeout=TIMEOUT)
        result = Result(proc.stdout, proc.stderr, proc.returncode)
        self.assertEqual((result.out, result.status), (prompts(1, 1), 1))
        self.assertIsNotNone(result.report(), result.err)
        self.assertEqual(result.report()["module"].decode(), name)

    @unittest.skipUnless(ON_WINE, "Windows converts the report to the OEM code page")
    def test_a_name_the_oem_code_page_lacks(self):
        # Converted by "best fit", these characters become control bytes in code page 437 or
        # 852 (a line feed, an escape, a carriage return, a bell, a backspace, ...), others
        # another letter; each is shown as one '?', while a character the code page has
        # keeps its form. Wine takes its code pages from the locale.
        cp437, cp852 = "C.UTF-8", "cs_CZ.UTF-8"
        rows = [
            (cp437, "\u25d9\u2190\u266a\u2022\u25d8\u00a7\u2192\u263a\u2302", b"?" * 9),
            (cp437, "e\u2190[31mRED", b"e?[31mRED"),
            (cp437, "\u00b7", b"\xfa"),  # the middle dot, which 437 has
            (cp437, "\u0105", b"?"),  # not "a", its best fit
            (cp437, "a\u202eexe.txt", b"a?exe.txt"),  # a right-to-left override
            (cp437, "\U0001d11e", b"?"),  # past the BMP: one character, one '?'
            (cp852, "\u00b7\u2022", b"??"),  # best fit: a bell, twice
            (cp852, "\u00a7\u010d", b"\xf5\x9f"),  # which 852 has
        ]
        require_locale(self, cp852)
        for locale, name, shown in rows:
            with self.subTest(locale=locale, name=name), \
                    tempfile.TemporaryDirectory() as folder:
                copy = os.path.join(folder, name + ".exe")
                shutil.copy2(PROGRAM, copy)
                proc = subprocess.run(command(program=copy), input=b"x\n", capture_output=True,
                                      timeout=TIMEOUT, env={**os.environ, "LC_ALL": locale})
                result = Result(proc.stdout, proc.stderr, proc.returncode)
                self.assertEqual((result.out, result.status), (prompts(1, 1), 1))
                self.assertIsNotNone(result.report(), result.err)
                self.assertEqual(result.report()["module"], shown + b".exe")

    def test_locations(self):
        # name, input, standard output, the row whose check site this one shares (None: a
        # site of its own), and whether the program must lie elsewhere than in that row's run.
        rows = [
            ("an invalid number at the first prompt", b"x\n", "pipe", None, False),
            ("an invalid number at a later prompt", b"1\n2\n3\nx\n", "pipe", 0, False),
            ("the first prompt, to a full device", b"4\n-1\n", "/dev/full", None, False),
            # With ASLR the program lies at another address in each run; the location is
            # taken from its start.
            ("the first row's, with the program placed elsewhere", b"x\n", "pipe", 0, True),
        ]
        found = {}  # row -> (location, address)
        for row, (name, data, stdout, same_as, moved) in enumerate(rows):
            with self.subTest(name):
                if stdout == "/dev/full" and ON_WINE:
                    self.skipTest("no /dev/full for a Windows program")
                if moved:
                    found[row] = self.run_elsewhere(data, stdout, found[same_as][1])
                else:
                    found[row] = located_run(data, stdout)
                if same_as is not None:
                    self.assertEqual(found[row][0], found[same_as][0], "same site, same location")
        own = [found[row][0] for row in found if rows[row][3] is None]
        self.assertEqual(len(set(own)), len(own), own)

    def run_elsewhere(self, data, stdout, address):
        """A run of the program placed at another address than `address`, or a skip that
        says why there is none."""
        if address is None:
            self.skipTest("where the program lies is told only of a program run natively, "
                          "with no emulator or wrapper")
        for _ in range(5):
            location, placed = located_run(data, stdout)
            if placed != address:
                return location, placed
        self.skipTest(f"the program lay at {address:#x} in every run: ASLR is off here, or "
                      "the program is not position-independent")


def located_run(data, stdout):
    """Runs the program once to its failure report: the report's location, and the address
    the program's file was mapped at (None where that cannot be told)."""
    with open(stdout, "wb") if stdout != "pipe" else contextlib.nullcontext() as target:
        proc = subprocess.Popen(command(), stdin=subprocess.PIPE, stderr=subprocess.PIPE,
                                stdout=target if target else subprocess.DEVNULL)
        # A program that writes to a pipe first waits for its input, so its image stays
        # mapped until that comes; one that writes to a device may be gone already.
        known = stdout == "pipe" and not (EMULATOR or WRAPPER or ON_WINE)
        placed = mapped_at(proc.pid) if known else None
        _, err = proc.communicate(data, timeout=TIMEOUT)
    report = Result(b"", err, proc.returncode).report()
    if report is None:
        raise AssertionError(f"no report: {err!r}")
    return report["location"], placed


def mapped_at(pid):
    """The lowest address at which the process maps the program's file. The process may
    still be in the middle of its exec, with none of its new mappings made yet."""
    path = os.path.realpath(PROGRAM)

    def starts():
        with open(f"/proc/{pid}/maps") as maps:
            fields = [line.rstrip("\n").split(maxsplit=5) for line in maps]
        return [int(field[0].split("-")[0], 16) for field in fields
                if len(field) == 6 and field[5] == path]

    wait_until(starts, f"process {pid} to map {path}")
    return min(starts())


@unittest.skipIf(ON_WINE, "Wine draws its console on a terminal with escape sequences of its own")
class TerminalRuns(unittest.TestCase):
    def test_each_prompt_is_on_the_screen_before_the_read(self):
        term = Terminal()
        reading = lambda: waiting_for_input(term.proc.pid)  # noqa: E731
        for slot, answer in [(1, b"4\n"), (2, b"7\n"), (3, b"-1\n")]:
            term.expect(b"Zadej %d cislo: " % slot)
            wait_until(reading, f"the read at prompt {slot}")
            self.assertEqual(term.drain(), prompts(1, slot), "nothing beyond the prompt yet")
            term.type(answer)
        listing = tail(b"4, 7, ", b"  5.50")
        term.expect(listing)
        wait_until(reading, "the closing wait to read a line")
        self.assertEqual(term.drain(), prompts(1, 3) + listing)
        term.type(b"typed before Enter\n")
        self.assertEqual(term.finish(), (0, b""))

    def test_lines_typed_ahead_stay_for_the_next_program(self):
        # A terminal hands over a line per read, so nothing typed ahead is swallowed.
        term = Terminal(prefix=["sh", "-c", '"$@"; read -r line; printf "[%s]" "$line"', "sh"])
        term.type(b"4\n-1\n\nnext\n")
        term.expect(b"[next]")
        self.assertEqual(term.seen, prompts(1, 2) + tail(b"4, ", b"  4.00") + b"[next]")
        self.assertEqual(term.finish(), (0, b""))

    def test_invalid_number_at_the_terminal(self):
        term = Terminal()
        term.expect(prompts(1, 1))
        term.type(b"abc\n")
        status, err = term.finish()
        self.assertEqual(status, 1)
        self.assertEqual(Result(term.seen, err, status).report()["message"], b"Invalid numeric input.")


if __name__ == "__main__":
    unittest.main()
