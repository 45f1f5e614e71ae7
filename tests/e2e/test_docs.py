"""The examples of the README and the manual page, run as they stand: each shell session
shown there must print what it shows."""

import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from prumer_run import EMULATOR, ON_WINE, PROGRAM, TIMEOUT, command, require

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def sessions(lines, prompt="$ "):
    """Splits example lines into (commands, output) pairs: each run of lines that begin
    with the prompt is one session's commands, and the lines up to the next command its
    output."""
    found = []
    for line in lines:
        if line.startswith(prompt):
            if not found or found[-1][1]:
                found.append(([], []))
            found[-1][0].append(line[len(prompt):])
        elif found:
            found[-1][1].append(line)
    return found


def readme_sessions():
    with open(os.path.join(ROOT, "README.md")) as readme:
        text = readme.read()
    for block in re.findall(r"^```sh\n(.*?)^```$", text, re.M | re.S):
        yield from sessions(block.splitlines())


def readme_cmd_sessions():
    """The README's sessions at a Windows console, in cmd."""
    with open(os.path.join(ROOT, "README.md")) as readme:
        text = readme.read()
    for block in re.findall(r"^```bat\n(.*?)^```$", text, re.M | re.S):
        yield from sessions(block.splitlines(), prompt="C:\\> ")


# The manual pages, each by its variable and the headings of its examples and what follows
# them; each rendered in UTF-8.
MANUALS = [("PRUMER_MANUAL", "EXAMPLES", "NOTES"), ("PRUMER_MANUAL_CS", "PŘÍKLADY", "POZNÁMKY")]


def rendered(page, *options):
    return subprocess.run(["man", *options, "-l", page],
                          env={**os.environ, "MANWIDTH": "200", "LC_ALL": "C.UTF-8"},
                          capture_output=True, text=True, timeout=TIMEOUT)


def manual_sessions(variable, examples_heading, notes_heading):
    shown = rendered(os.environ[variable])
    shown.check_returncode()
    text = shown.stdout
    examples = text.split(f"\n{examples_heading}\n", 1)[1].split(f"\n{notes_heading}\n", 1)[0]
    # Examples are indented further than the prose around them.
    blocks, block = [], []
    for line in examples.splitlines() + [""]:
        if len(line) - len(line.lstrip()) > 8:
            block.append(line.strip())
        elif block:
            blocks.append(block)
            block = []
    for block in blocks:
        for commands, output in sessions(block):
            # The terminal session shows the answers typed; only sessions fed from files run.
            if commands != ["prumer"]:
                yield commands, output


def run_session(commands):
    """Runs the commands in a fresh folder with prumer on the PATH; returns standard output
    with the program's CR LF shown as the page shows it, and no space at a line's end."""
    with tempfile.TemporaryDirectory() as folder:
        # A script, so that a program built for another system runs under its emulator.
        script = os.path.join(folder, "prumer")
        with open(script, "w") as text:
            text.write(f'#!/bin/sh\nexec {shlex.join(command())} "$@"\n')
        os.chmod(script, 0o755)
        proc = subprocess.run(["bash", "-c", "\n".join(commands)], cwd=folder,
                              env={**os.environ, "PATH": folder + os.pathsep + os.environ["PATH"]},
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
    return proc.stdout.decode().replace("\r\n", "\n"), proc.returncode


class Examples(unittest.TestCase):
    def test_sessions_print_what_they_show(self):
        require(self, "man")
        # A rendered manual page shows no space at the end of a line; the README does.
        for document, found, shown in [
            ("README.md", readme_sessions(), lambda line: line),
            *((manual[0], manual_sessions(*manual), str.rstrip) for manual in MANUALS),
        ]:
            found = list(found)
            self.assertGreaterEqual(len(found), 2, document)
            for commands, output in found:
                with self.subTest(document, session=commands[-1]):
                    out, status = run_session(commands)
                    out = "".join(shown(line) + "\n" for line in out.splitlines())
                    self.assertEqual((out, status), ("".join(line + "\n" for line in output), 0))


class WindowsExamples(unittest.TestCase):
    @unittest.skipUnless(ON_WINE, "cmd is Windows' own")
    def test_cmd_sessions_print_what_they_show(self):
        # A session that types a file shows what the file holds: the file is made so.
        found = list(readme_cmd_sessions())
        self.assertGreaterEqual(len(found), 2)
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(PROGRAM, os.path.join(folder, "prumer.exe"))
            for commands, output in found:
                with self.subTest(session=commands[-1]):
                    for line in commands:
                        typed = re.fullmatch(r"type (\S+)", line)
                        if typed:
                            with open(os.path.join(folder, typed[1]), "wb") as made:
                                made.write("".join(line + "\r\n" for line in output).encode())
                    proc = subprocess.run([*EMULATOR, "cmd", "/c", " & ".join(commands)],
                                          cwd=folder, stdin=subprocess.DEVNULL,
                                          capture_output=True, timeout=TIMEOUT)
                    self.assertEqual((proc.stdout.decode().replace("\r\n", "\n"),
                                      proc.returncode),
                                     ("".join(line + "\n" for line in output), 0))


class PlatformTable(unittest.TestCase):
    def test_the_developers_guide_has_a_row_for_every_preset(self):
        with open(os.path.join(ROOT, "CMakePresets.json")) as presets:
            names = {preset["name"] for preset in json.load(presets)["configurePresets"]
                     if not preset.get("hidden")}
        with open(os.path.join(ROOT, "docs", "DEVELOPING.md")) as guide:
            section = guide.read().split("\n## Platforms\n", 1)[1].split("\n## ", 1)[0]
        rows = [line.split("|")[1] for line in section.splitlines() if line.startswith("| `")]
        self.assertEqual({name for row in rows for name in re.findall(r"`([\w-]+)`", row)},
                         names)


class ManualPage(unittest.TestCase):
    def test_man_renders_each_without_a_warning(self):
        require(self, "man")
        for variable, _, _ in MANUALS:
            with self.subTest(variable):
                proc = rendered(os.environ[variable], "--warnings")
                self.assertEqual((proc.stderr, proc.returncode), ("", 0))


if __name__ == "__main__":
    unittest.main()
