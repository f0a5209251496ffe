#!/usr/bin/env python3
"""File names that are not ASCII: the screen's code page meets UTF-8.

Usage: test_names.py LOGTALLY CHANLOAD

The file system holds names as UTF-8; the programs show them, and read
typed and piped names, as characters of the PC code page.  Each case runs
in a fresh temporary folder, through pipes and in a real terminal of
80 x 25 (a tmux pane on a private server; those cases are skipped when
tmux is not installed).
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from export_listing import export_line
from export_listing import listing as listing_of

LOGTALLY = ""
CHANLOAD = ""
TIMEOUT = 60  # seconds for one program run through pipes
WAIT = 20  # seconds for anything to show up on the screen
COLUMNS, ROWS = 80, 25
HAVE_TMUX = shutil.which("tmux") is not None

LISTING = "\u00dcbertragung \u00e9.prn"  # "Übertragung é.prn"
REPORT = "CAF\u00e9.OUT"                  # what the answer "café" names
LISTING_PROMPT = "File to sort (@ for directory, blank to end) ? "
REPORT_PROMPT = "Output filename ? "
SQUELCH_PROMPT = "Minimum Squelch setting (blank to ignore) ? "
HITS_PROMPT = "Minimum number of hits to include (blank for all) ? "
BANK_PROMPT = "Bank # to save to: (1 - 16, Q to quit)? "
NAME_PROMPT = "Filename to store (*.OUT  use @ for directory) ? "
CHANNEL_SIZE = 40


def listing():
    """Twelve lines over four frequencies: four entries."""
    frequencies = [b"145.%05d" % (i * 12500) for i in range(4)]
    return listing_of(export_line(n, frequencies[n % 4]) for n in range(12))


class NamesCase(unittest.TestCase):

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="scanlog-")
        self.folder = os.path.realpath(self._folder.name)
        self.addCleanup(self._folder.cleanup)
        self.write(LISTING, listing())

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def report_lines(self):
        with open(self.path(REPORT), "rb") as f:
            return f.read().split(b"\r\n")

    def assert_report_written(self):
        self.assertIn(REPORT, os.listdir(self.folder))
        self.assertEqual(sum(1 for line in self.report_lines()
                             if line[4:5] == b"."), 4)


class PipedNamesTest(NamesCase):

    def run_program(self, program, answers):
        result = subprocess.run([program], cwd=self.folder, input=answers,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=TIMEOUT,
                                check=False)
        self.assertEqual(result.returncode, 0, result.stdout[-1000:])
        return result.stdout

    def test_utf8_answers_open_and_create_utf8_names(self):
        cases = [  # how the report name is written into the pipe
            "caf\u00e9".encode(),
            b"caf\x82",  # not UTF-8: the byte's code page character
        ]
        for report_answer in cases:
            with self.subTest(report=report_answer):
                out = self.run_program(
                    LOGTALLY,
                    "\u00dcbertragung \u00e9\n".encode() + report_answer +
                    b"\n\n\n")
                self.assert_report_written()
                self.assertTrue(out.endswith(
                    (" 4 output lines in file %s\n" % REPORT).encode()), out)
                # The transcript is UTF-8, the name as it was answered.
                self.assertIn(
                    (LISTING_PROMPT + "\u00dcbertragung \u00e9\n").encode(),
                    out)
                os.unlink(self.path(REPORT))

    def test_listing_shows_names_as_they_are(self):
        self.write("\u20ac.prn", b"")  # a character the code page lacks
        self.write(b"OLD\x82.PRN".decode("utf-8", "surrogateescape"), b"")
        out = self.run_program(LOGTALLY, b"@\nx\n\n")
        self.assertIn(b"OLD\xc3\xa9    .PRN      "
                      b"\xc3\x9cbertragung \xc3\xa9.prn      "
                      b"?       .prn", out)
        # Typing what the listing shows opens the file.
        self.run_program(LOGTALLY, b"old\xc3\xa9\nrep\n\n\n")
        self.assertIn("REP.OUT", os.listdir(self.folder))

    def test_chanload_reads_the_report_by_its_typed_name(self):
        self.run_program(LOGTALLY, "\u00dcbertragung \u00e9\ncaf\u00e9\n"
                         "\n\n".encode())
        self.run_program(CHANLOAD, "1\ncaf\u00e9\n".encode())
        with open(self.path("ar3000.frr"), "rb") as f:
            bank = f.read()
        self.assertEqual(len(bank), 100 * CHANNEL_SIZE)
        self.assertNotEqual(bank[:4], b"\0\0\0\0")


class Pane:
    """One program in a detached tmux session on a private server."""

    def __init__(self, folder, program):
        self.folder = folder
        self.socket = "scanlog-names-%d-%d" % (os.getpid(), id(self))
        self.config = os.path.join(folder, "tmux.conf")
        with open(self.config, "w") as f:
            f.write("set-option -g status off\n"
                    "set-option -g escape-time 0\n"
                    "set-window-option -g alternate-screen off\n")
        self.env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        self.env.setdefault("TERM", "xterm")
        self.env["LC_ALL"] = "C.UTF-8"
        self.script = ("cd %s; %s; echo $? > status.new; mv status.new status;"
                       " exec sleep 600") % (shlex.quote(folder),
                                             shlex.quote(program))
        self.socket_path = None

    def tmux(self, *args):
        return subprocess.run(
            ["tmux", "-u", "-L", self.socket, "-f", self.config, *args],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=10, check=True, text=True).stdout

    def launch(self):
        # The status of an earlier run in the folder is not this one's.
        try:
            os.remove(os.path.join(self.folder, "status"))
        except FileNotFoundError:
            pass
        self.tmux("new-session", "-d", "-s", "test", "-x", str(COLUMNS),
                  "-y", str(ROWS),
                  "bash --norc --noprofile -c %s" % shlex.quote(self.script))
        self.socket_path = self.tmux("display-message", "-p",
                                     "#{socket_path}").strip()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=False)
        if self.socket_path:
            try:
                os.unlink(self.socket_path)
            except FileNotFoundError:
                pass

    def type(self, text):
        self.tmux("send-keys", "-t", "test", "-l", "--", text)

    def key(self, name):
        self.tmux("send-keys", "-t", "test", name)

    def rows(self):
        """The 25 rows, trailing blanks removed; rows[1] is row 1."""
        lines = self.tmux("capture-pane", "-p", "-t", "test").split("\n")
        lines = [line.rstrip() for line in lines[:ROWS]]
        return [None] + lines + [""] * (ROWS - len(lines))

    def dump(self):
        return "\n".join("%2d|%s" % (i, row)
                         for i, row in enumerate(self.rows()) if i)

    def wait_for(self, what, condition):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if condition(self.rows()):
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (
            what, self.dump()))

    def wait_for_row(self, text):
        """Waits for a row that is exactly `text` (trailing blanks aside)."""
        self.wait_for(repr(text),
                      lambda rows: text.rstrip() in rows[1:])

    def wait_for_text(self, text):
        self.wait_for(repr(text), lambda rows: any(text in r
                                                   for r in rows[1:]))

    def status(self):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                with open(os.path.join(self.folder, "status")) as f:
                    return int(f.read())
            except FileNotFoundError:
                time.sleep(0.05)
        raise AssertionError("the program did not end; screen:\n" +
                             self.dump())


@unittest.skipUnless(HAVE_TMUX, "tmux is not installed")
class TerminalNamesTest(NamesCase):

    def start(self, program):
        pane = Pane(self.folder, program)
        self.addCleanup(pane.close)
        pane.launch()
        return pane

    def test_names_shown_opened_and_created(self):
        pane = self.start(LOGTALLY)
        pane.wait_for_row(LISTING_PROMPT)
        pane.type("@")
        pane.key("Enter")
        # The name is longer than 8 + 4 characters: shown whole, then the
        # 6 blanks of a file.
        pane.wait_for_row("\u00dcbertragung \u00e9.prn")
        pane.wait_for_text("Any key to continue")
        pane.type("x")
        # The prompt comes again behind the key's line, wrapping at 80.
        pane.wait_for_text("blank to end) ?")
        pane.type("\u00dcbertragung \u00e9")
        pane.wait_for_text("blank to end) ? \u00dcbertragung \u00e9")
        pane.key("Enter")
        pane.wait_for_row(REPORT_PROMPT)
        pane.type("caf\u00e9")
        pane.key("Enter")
        pane.wait_for_row(SQUELCH_PROMPT)
        pane.key("Enter")
        pane.wait_for_row(HITS_PROMPT)
        pane.key("Enter")
        pane.wait_for("the summary", lambda rows: rows[23].endswith(
            "12 input lines, 4 output lines in file " + REPORT))
        self.assertEqual(pane.status(), 0)
        self.assert_report_written()

        pane = self.start(CHANLOAD)
        pane.wait_for_row(BANK_PROMPT)
        pane.type("2")
        pane.key("Enter")
        pane.wait_for_row(NAME_PROMPT)
        pane.type("@")
        pane.key("Enter")
        pane.wait_for_row("CAF\u00e9    .OUT")
        pane.type("caf\u00e9")
        pane.key("Enter")
        self.assertEqual(pane.status(), 0, pane.dump())
        with open(self.path("ar3000.frr"), "rb") as f:
            bank = f.read()
        self.assertEqual(len(bank), 200 * CHANNEL_SIZE)
        self.assertNotEqual(bank[100 * CHANNEL_SIZE:][:4], b"\0\0\0\0")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: test_names.py LOGTALLY CHANLOAD")
    LOGTALLY = os.path.abspath(sys.argv[1])
    CHANLOAD = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
