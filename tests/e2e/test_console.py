"""The program at a console, tried as a person would: it runs in a terminal multiplexer
(tmux), is typed at with send-keys and read off the screen with capture-pane. Under Wine
this is a real Windows console (standard input and output are character devices) that Wine
draws with escape sequences of its own, so the screen is compared, not the bytes."""

import itertools
import os
import queue
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from prumer_run import (EMULATOR, MODULE, ON_WINE, PROGRAM, TIMEOUT, command, require,
                        wait_until, waiting_for_input)

SESSIONS = itertools.count()
# Wine reads a console through its own server, so whether the program waits for a line
# cannot be told from its state in the kernel there; a second's sleep stands in.
if ON_WINE:
    print("under Wine the program's wait at a console is judged by a second's sleep, not by "
          "its state", file=sys.stderr)


class Screen:
    """The program alone in a tmux window of 100 x 30 characters."""

    def __init__(self, env=None, stderr=None):
        self.socket = f"prumer-{os.getpid()}-{next(SESSIONS)}"
        self.folder = tempfile.mkdtemp()
        self.status_path = os.path.join(self.folder, "status")
        redirect = f" 2>{shlex.quote(stderr)}" if stderr else ""
        # The shell keeps the window open after the program has ended, so that the screen
        # can still be read, and leaves its exit status in a file. It is exec'd, so that the
        # program is a child of the window's first process whichever shell starts it.
        script = f'"$@"{redirect}; echo $? >{shlex.quote(self.status_path)}; exec sleep 600'
        self.tmux("new-session", "-d", "-x", "100", "-y", "30", "-s", "run",
                  shlex.join(["exec", "env", *(env or []), "sh", "-c", script, "sh", *command()]))

    def tmux(self, *args):
        # tmux starts the window's command through $SHELL, else the user's login shell, which
        # for an account like nobody is nologin: the window would close at once.
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              env={**os.environ, "SHELL": "/bin/sh"},
                              capture_output=True, text=True, timeout=TIMEOUT).stdout

    def lines(self):
        """The screen, each line without its trailing spaces, empty lines at the end left out."""
        lines = [line.rstrip() for line in self.tmux("capture-pane", "-p", "-t", "run").split("\n")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "-t", "run", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def expect(self, lines, cursor=None):
        """Waits until the screen shows exactly `lines` (and the cursor stands at `cursor`)."""
        deadline = time.monotonic() + TIMEOUT
        while (self.lines(), cursor and self.cursor()) != (lines, cursor):
            if time.monotonic() > deadline:
                raise AssertionError(f"waited for {lines} {cursor}, "
                                     f"the screen shows {self.lines()} {self.cursor()}")
            time.sleep(0.05)

    def reading(self):
        """Whether the program (the child of the window's shell) waits for input."""
        shell = self.tmux("display-message", "-p", "-t", "run", "#{pane_pid}").strip()
        with open(f"/proc/{shell}/task/{shell}/children") as children:
            program = children.read().split()
        return bool(program) and waiting_for_input(program[0])

    def await_read(self, what):
        """Waits until the program waits for a line, as its state in the kernel shows. Each
        answer is typed only then, as a person answers a prompt: Wine's console at a tty can
        echo keys typed ahead of the read twice."""
        if ON_WINE:
            time.sleep(1)
        else:
            wait_until(self.reading, what)

    def type(self, text):
        # A tmux command holds at most some 16 KiB: a long line goes in parts.
        for start in range(0, len(text), 1000):
            self.tmux("send-keys", "-t", "run", "-l", "--", text[start:start + 1000])
        self.tmux("send-keys", "-t", "run", "Enter")

    def status(self):
        """The exit status, or None while the program runs."""
        try:
            with open(self.status_path) as status:
                text = status.read()
        except FileNotFoundError:
            return None
        return int(text) if text.endswith("\n") else None

    def wait(self):
        deadline = time.monotonic() + TIMEOUT
        while self.status() is None:
            if time.monotonic() > deadline:
                raise AssertionError(f"still running; the screen shows {self.lines()}")
            time.sleep(0.05)
        return self.status()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)


def image_range(path):
    """Where a Windows program's image lies in memory: its base and its end."""
    with open(path, "rb") as exe:
        head = exe.read(4096)
    optional = struct.unpack_from("<I", head, 0x3C)[0] + 24
    magic, = struct.unpack_from("<H", head, optional)
    base = struct.unpack_from("<Q" if magic == 0x20B else "<I", head,
                              optional + (24 if magic == 0x20B else 28))[0]
    size, = struct.unpack_from("<I", head, optional + 56)
    return base, base + size


class Console(unittest.TestCase):
    def setUp(self):
        require(self, "tmux")
        self.screens = []

    def tearDown(self):
        for screen in self.screens:
            screen.close()

    def start(self, **arguments):
        screen = Screen(**arguments)
        self.screens.append(screen)
        return screen

    def test_the_typical_road(self):
        screen = self.start()
        shown = []
        for slot, answer in [(1, "4"), (2, "7"), (3, "-1")]:
            prompt = f"Zadej {slot} cislo:"
            # The prompt, its last space included, and nothing beyond it before anything is typed.
            screen.expect(shown + [prompt], cursor=(len(prompt) + 1, slot - 1))
            screen.await_read(f"the read at prompt {slot}")
            self.assertEqual(screen.lines(), shown + [prompt])
            screen.type(answer)
            shown.append(f"{prompt} {answer}")
        screen.expect(shown + ["Vektor", "4, 7,", "Prumer je:   5.50"], cursor=(0, 6))
        # The closing wait waits for Enter.
        screen.await_read("the closing wait to read a line")
        self.assertIsNone(screen.status(), "the closing wait waits for a line")
        screen.type("typed before Enter")
        self.assertEqual(screen.wait(), 0)

    def test_an_invalid_number_shows_the_report(self):
        screen = self.start()
        screen.expect(["Zadej 1 cislo:"], cursor=(15, 0))
        screen.await_read("the read at prompt 1")
        screen.type("abc")
        self.assertEqual(screen.wait(), 1)
        lines = screen.lines()
        self.assertEqual(lines[0], "Zadej 1 cislo: abc")
        self.assertRegex(lines[1], "^Exception EInOutError in module %s at [0-9A-F]{8}\\.$"
                         % re.escape(MODULE))
        self.assertEqual(lines[2:], ["Invalid numeric input."])

    @unittest.skipUnless(ON_WINE, "Wine's console keeps a line longer than the read")
    def test_a_line_longer_than_a_read_at_wines_console(self):
        # A read asks for 16,384 units. Wine's console hands a longer line over in several
        # reads, as the console host of 2023 does: a line whose CR LF ends a read could be
        # the classic host's cut one, and is I/O error 122; one character more, and the read
        # ends in a CR without its LF, which the classic host never hands over.
        for length, status, last in [(16382, 1, "I/O error 122."), (16383, 0, "Prumer je:   7.00")]:
            with self.subTest(length=length):
                screen = self.start()
                screen.expect(["Zadej 1 cislo:"], cursor=(15, 0))
                screen.await_read("the read at prompt 1")
                screen.type("7" + " " * (length - 1))
                if status == 0:
                    screen.await_read("the read at prompt 2")
                    screen.type("-1")
                    screen.await_read("the closing wait")
                    screen.type("")
                self.assertEqual(screen.wait(), status, screen.lines())
                self.assertIn(last, screen.lines())

    @unittest.skipUnless(ON_WINE, "Wine's relay log shows each ReadConsoleW call")
    def test_console_reads_ask_for_at_most_32_kib(self):
        log = os.path.join(tempfile.mkdtemp(), "relay.log")
        self.addCleanup(shutil.rmtree, os.path.dirname(log))
        screen = self.start(env=["WINEDEBUG=+relay"], stderr=log)
        screen.expect(["Zadej 1 cislo:"], cursor=(15, 0))
        for slot, answer in [(1, "4"), (2, "-1")]:
            screen.await_read(f"the read at prompt {slot}")
            screen.type(answer)
        screen.await_read("the closing wait")
        screen.type("")
        self.assertEqual(screen.wait(), 0)
        low, high = image_range(PROGRAM)
        sizes = []
        with open(log, errors="replace") as relay:
            for line in relay:
                call = re.search(r"Call KERNEL32\.ReadConsoleW\(\w+,\w+,(\w+),.*\) ret=(\w+)",
                                 line)
                if call and low <= int(call[2], 16) < high:  # called by the program itself
                    sizes.append(int(call[1], 16))
        self.assertEqual(len(sizes), 3, "a read for each line typed")
        self.assertLessEqual(max(sizes) * 2, 32768, "UTF-16 units, two bytes each")


@unittest.skipUnless(ON_WINE, "Wine's environment")
class WineEnvironment(unittest.TestCase):
    def test_complete_when_the_callers_session_lacks_a_runtime_folder(self):
        # As in a container, over ssh, from cron or a CI runner; and a Wayland display that
        # Wine must not use, since the tests' windows go to their own X server.
        environment = {name: value for name, value in os.environ.items()
                       if name != "XDG_RUNTIME_DIR"}
        environment["WAYLAND_DISPLAY"] = "wayland-0"
        proc = subprocess.run([*EMULATOR, "cmd", "/c", "set"], env=environment,
                              capture_output=True, timeout=TIMEOUT)
        self.assertEqual((proc.returncode, proc.stderr), (0, b""))
        given = dict(line.split("=", 1) for line in proc.stdout.decode().splitlines()
                     if "=" in line)
        self.assertNotIn("WAYLAND_DISPLAY", given)
        folder = given.get("XDG_RUNTIME_DIR", "")
        self.assertTrue(os.path.isdir(folder), given)
        self.assertEqual(os.stat(folder).st_uid, os.getuid())
        self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700)


class WineConsoleWindow(unittest.TestCase):
    """The program in Wine's console window, a window on an X server of its own (Xvfb), typed
    at with xdotool; the screen and the exit status come from windows_console, which starts
    the program in that console, says where its cursor stands while it runs, and reads the
    console's screen once the program has ended.
    The window needs a Wine prefix whose server has known the display from its start, so the
    tests make one of their own and remove it at the end."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.display = cls.environment = cls.xvfb = None

    @classmethod
    def tearDownClass(cls):
        if cls.environment:
            subprocess.run([*EMULATOR, "--stop-server"], env=cls.environment,
                           capture_output=True, timeout=TIMEOUT)
        if cls.xvfb:
            cls.xvfb.kill()
            cls.xvfb.wait()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        if not ON_WINE:
            self.skipTest("Wine's console window is a Windows console")
        require(self, "Xvfb")
        require(self, "xdotool")
        if self.environment is None:
            self.start_display_and_prefix()

    @classmethod
    def start_display_and_prefix(cls):
        reader, writer = os.pipe()
        cls.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-nolisten", "tcp",
                                     "-screen", "0", "1024x768x24"], pass_fds=[writer],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as said:
            number = said.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        environment = {**os.environ, "DISPLAY": f":{number}",
                       "PRUMER_WINE_PREFIX": os.path.join(cls.folder, "prefix")}
        subprocess.run([*EMULATOR, "--start-server"], env=environment, check=True,
                       capture_output=True, timeout=10 * TIMEOUT)
        cls.environment = environment

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.environment, check=True,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout

    def run_typed(self, *steps, input_mode=None):
        """Starts the program in its window, then for each step (row, text, keys) waits until
        the cursor stands in that row after that text, as the helper reports it, and types
        the keys: a string typed and Enter pressed, or a tuple pressed as keys. Each answer
        is typed once its prompt is shown, as a person answers, whatever the machine's load.
        Returns the lines the console shows once the program has ended and its exit status.
        With input_mode, the console's input mode is that before the program starts, and the
        lines end with the one that shows the mode the console has once the program has
        ended."""
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        mode = ["--input-mode", f"{input_mode:X}"] if input_mode is not None else []
        proc = subprocess.Popen([*EMULATOR, os.environ["PRUMER_WINDOWS_CONSOLE"], *mode, program],
                                env=self.environment, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        said = queue.Queue()
        reader = threading.Thread(target=lambda: [*map(said.put, proc.stdout), said.put(None)])
        reader.start()
        heard = []
        try:
            window = self.xdotool("search", "--sync", "--onlyvisible", "--name",
                                  re.escape(os.path.basename(PROGRAM))).split()[0]
            self.xdotool("windowfocus", "--sync", window)
            for row, text, keys in steps:
                self.await_shown(said, heard, f"shows {row} {text}\n")
                if isinstance(keys, tuple):
                    self.xdotool("key", *keys)
                else:
                    self.xdotool("type", "--", keys)
                    self.xdotool("key", "Return")
            proc.wait(timeout=TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                # The program may run on in its console, holding the helper's output open:
                # the tests' own Wine server ends it, with everything else of their prefix.
                subprocess.run([*EMULATOR, "--stop-server"], env=self.environment,
                               capture_output=True, timeout=TIMEOUT)
                proc.wait(timeout=TIMEOUT)
            reader.join(timeout=TIMEOUT)
        while (line := said.get_nowait()) is not None:
            heard.append(line)
        self.assertIn("ended\n", heard)
        *lines, status = "".join(heard[heard.index("ended\n") + 1:]).splitlines()
        return lines, int(status, 16)

    @staticmethod
    def await_shown(said, heard, wanted):
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                line = said.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                said.put(None)
                raise AssertionError(f"waited in vain for {wanted!r}; the helper said {heard}")
            heard.append(line)
            if line == wanted:
                return

    def test_ctrl_c_at_a_prompt_writes_nothing_more(self):
        # Wine's console ends the program with its read unanswered, with status 0 (Windows
        # ends it with 0xC000013A); either way nothing follows the prompt.
        lines, status = self.run_typed((0, "Zadej 1 cislo: ", "4"),
                                       (1, "Zadej 2 cislo: ", ("ctrl+c",)))
        self.assertEqual(lines, ["Zadej 1 cislo: 4", "Zadej 2 cislo:"])
        self.assertIn(status, [0, 0xC000013A])

    def test_a_console_left_without_line_input(self):
        # Another program left the console without line input and echo (Enter would give a
        # CR alone, and nothing would show): the program reads by lines all the same, and
        # leaves the mode as it found it.
        lines, status = self.run_typed((0, "Zadej 1 cislo: ", "4"), (1, "Zadej 2 cislo: ", "-1"),
                                       (5, "", ""), input_mode=0x1F1)
        self.assertEqual(lines, ["Zadej 1 cislo: 4", "Zadej 2 cislo: -1", "Vektor", "4,",
                                 "Prumer je:   4.00", "", "", "input mode 1F1"])
        self.assertEqual(status, 0)

    def test_ctrl_c_gives_the_console_back(self):
        # The console's mode is its parent's too. Ctrl+C ends the program through the default
        # handler, which skips the program's own end: the mode is put back before it.
        lines, status = self.run_typed((0, "Zadej 1 cislo: ", "4"),
                                       (1, "Zadej 2 cislo: ", ("ctrl+c",)), input_mode=0x1F1)
        self.assertEqual(lines, ["Zadej 1 cislo: 4", "Zadej 2 cislo:", "input mode 1F1"])
        self.assertIn(status, [0, 0xC000013A])

    def test_ctrl_z_then_enter_ends_the_input(self):
        # ReadConsoleW hands the line over with the character 26, which the console shows as
        # ^Z.
        lines, status = self.run_typed((0, "Zadej 1 cislo: ", "4"),
                                       (1, "Zadej 2 cislo: ", ("ctrl+z", "Return")))
        self.assertEqual(lines, ["Zadej 1 cislo: 4", "Zadej 2 cislo: ^Z", "Vektor", "4,",
                                 "Prumer je:   4.00", ""])
        self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main()
