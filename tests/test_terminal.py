#!/usr/bin/env python3
"""logtally and chanload in a real terminal of 80 x 25 (a tmux pane).

Usage: test_terminal.py LOGTALLY CHANLOAD

Each case starts a private tmux server with one pane running a small bash
script: it saves `stty -g`, runs the program (standard error into a file),
saves the exit status and `stty -g` again, and waits.  The test types into
the pane with send-keys and reads the screen with capture-pane.  Skipped
(exit status 0, "SKIP") when tmux is not installed.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

LOGTALLY = ""
CHANLOAD = ""
WAIT = 20  # seconds for anything to show up on the screen
COLUMNS, ROWS = 80, 25

LISTING_PROMPT = "File to sort (@ for directory, blank to end) ? "
SQUELCH_PROMPT = "Minimum Squelch setting (blank to ignore) ? "
HITS_PROMPT = "Minimum number of hits to include (blank for all) ? "
BANK_PROMPT = "Bank # to save to: (1 - 16, Q to quit)? "
ANY_KEY = "Hit any key to return to system"
SANITIZER_MARKS = ("Sanitizer", "runtime error:")

TMUX_CONFIG = """\
set-option -g status off
set-option -g escape-time 0
set-window-option -g alternate-screen off
"""

# Ten frequencies, three lines each: 30 lines, 10 entries.
FREQUENCIES = [b"145.%05d" % (i * 12500) for i in range(10)]


def listing():
    lines = []
    for n in range(30):
        lines.append(b"%5d " % n + FREQUENCIES[n % 10].ljust(10) + b" N   " +
                     b"REPEATER".ljust(25) + b" 06/14/91 23:00:00  12")
    return b"\r\n".join(lines) + b"\r\n"


def center(text):
    """The text behind the margin that centres it on 80 columns."""
    length = len(text)
    if length % 2:
        margin = (79 - length) // 2
    elif length % 4 == 0:
        margin = (80 - length) // 2
    else:
        margin = (78 - length) // 2
    return " " * margin + text


class Pane:
    """One program in a detached tmux session on a private server."""

    def __init__(self, folder, program):
        self.folder = folder
        self.socket = "scanlog-test-%d-%d" % (os.getpid(), id(self))
        # Where tmux keeps a -L socket; asked from the server once it runs.
        self.socket_path = os.path.join(
            os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid(),
            self.socket)
        self.config = os.path.join(folder, "tmux.conf")
        with open(self.config, "w") as f:
            f.write(TMUX_CONFIG)
        self.env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        self.env.setdefault("TERM", "xterm")
        self.env["LC_ALL"] = "C.UTF-8"
        # bash waits for the program through a Ctrl-C (a trapped signal is
        # reset to its default in the program).
        self.script = (
            "cd %s; trap true INT; stty -g > stty.before; %s 2> stderr.txt;"
            " status=$?; stty -g > stty.after; echo $status > status.new;"
            " mv status.new status; exec sleep 600") % (
                shlex.quote(folder), shlex.quote(program))

    def launch(self):
        self.tmux("new-session", "-d", "-s", "test", "-x", str(COLUMNS),
                  "-y", str(ROWS),
                  "bash --norc --noprofile -c %s" % shlex.quote(self.script))
        self.socket_path = self.tmux("display-message", "-p",
                                     "#{socket_path}").strip()

    def tmux(self, *args):
        return subprocess.run(
            ["tmux", "-L", self.socket, "-f", self.config, *args],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=10, check=True, text=True).stdout

    def close(self):
        """Ends the server with every process of its pane, and its socket."""
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=False)
        try:
            os.unlink(self.socket_path)
        except FileNotFoundError:
            pass

    def type(self, text):
        self.tmux("send-keys", "-t", "test", "-l", text)

    def key(self, name):
        self.tmux("send-keys", "-t", "test", name)

    def rows(self):
        """The 25 rows, trailing blanks removed; rows[1] is row 1."""
        lines = self.tmux("capture-pane", "-p", "-t", "test").split("\n")
        lines = [line.rstrip() for line in lines[:ROWS]]
        return [None] + lines + [""] * (ROWS - len(lines))

    def cursor(self):
        """(row, column), counted from 1."""
        x, y = self.tmux("display-message", "-p", "-t", "test",
                         "#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def file(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("latin-1")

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

    def wait_for_cursor(self, row, column):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.cursor() == (row, column):
                return
            time.sleep(0.05)
        raise AssertionError("cursor at %s, not at %s; screen:\n%s" % (
            self.cursor(), (row, column), self.dump()))

    def wait_for_text(self, text):
        self.wait_for(repr(text), lambda rows: any(text in r for r in rows[1:]))

    def status(self):
        text = self.file("status")
        return None if text is None else int(text)

    def press_until_end(self):
        """Presses a key now and then until the program has ended (the
        error report drops keys typed before its pause is over)."""
        deadline = time.monotonic() + WAIT
        while self.status() is None and time.monotonic() < deadline:
            self.type("x")
            time.sleep(0.5)

    def wait_for_end(self):
        deadline = time.monotonic() + WAIT
        while self.status() is None and time.monotonic() < deadline:
            time.sleep(0.05)


class TerminalCase(unittest.TestCase):

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="scanlog-")
        self.folder = os.path.realpath(self._folder.name)
        self.addCleanup(self._folder.cleanup)
        with open(os.path.join(self.folder, "NIGHT.PRN"), "wb") as f:
            f.write(listing())

    def start(self, program):
        pane = Pane(self.folder, program)
        self.addCleanup(pane.close)
        pane.launch()
        return pane

    def row_is(self, pane, number, text):
        self.assertEqual(pane.rows()[number], text.rstrip(),
                         "row %d; screen:\n%s" % (number, pane.dump()))

    def assert_ended(self, pane, status):
        self.assertIsNotNone(pane.status(), "program did not end:\n" +
                             pane.dump())
        self.assertEqual(pane.status(), status, pane.dump())
        self.assertEqual(pane.file("stty.before"), pane.file("stty.after"),
                         "terminal settings not restored")
        errors = pane.file("stderr.txt") or ""
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark, errors)


class LogtallyTerminalTest(TerminalCase):

    def test_dialogue_progress_and_summary(self):
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        # Banner: an empty row, the title, two rows of details, two empty
        # rows; the first prompt on row 7 with the cursor behind it.
        rows = pane.rows()
        self.row_is(pane, 1, "")
        self.row_is(
            pane, 2,
            "AR3000 export file (*.PRN) to (*.OUT) file processor. V1.0")
        self.assertTrue(rows[3] and rows[4], pane.dump())
        self.row_is(pane, 5, "")
        self.row_is(pane, 6, "")
        self.row_is(pane, 7, LISTING_PROMPT)
        pane.wait_for_cursor(7, len(LISTING_PROMPT) + 1)

        # "@": the listing of *.prn, then "Any key to continue" centred.
        pane.type("@")
        pane.key("Enter")
        pane.wait_for_text("Any key to continue")
        self.row_is(pane, 1, self.folder)
        self.row_is(pane, 2, "NIGHT   .PRN      ")
        self.assertRegex(pane.rows()[3], r"^ \d+ Bytes free$")
        any_key = " " * 30 + "Any key to continue"
        self.row_is(pane, 4, any_key)
        pane.wait_for_cursor(4, 50)

        # The prompt goes on behind it from column 50 and wraps at 80.
        pane.type("x")
        shown = any_key + LISTING_PROMPT
        pane.wait_for("the prompt behind the listing",
                      lambda rows: rows[5] == shown[COLUMNS:].rstrip())
        self.row_is(pane, 4, shown[:COLUMNS])
        pane.wait_for_cursor(5, len(shown) - COLUMNS + 1)

        pane.type("night")
        pane.key("Enter")
        pane.wait_for_text("Output filename ?")
        self.row_is(pane, 6, "Output filename ? ")
        pane.type("rep")
        pane.key("Enter")
        pane.wait_for_text(SQUELCH_PROMPT.rstrip())
        self.row_is(pane, 7, SQUELCH_PROMPT)

        # A bad number: "Redo from start" and the same prompt again.
        pane.type("abc")
        pane.key("Enter")
        pane.wait_for("the squelch prompt again",
                      lambda rows: rows[10] == SQUELCH_PROMPT.rstrip())
        self.row_is(pane, 7, SQUELCH_PROMPT + "abc")
        self.row_is(pane, 8, "")
        self.row_is(pane, 9, "Redo from start")
        pane.key("Enter")
        pane.wait_for_text(HITS_PROMPT.rstrip())
        self.row_is(pane, 11, HITS_PROMPT)
        pane.key("Enter")

        pane.wait_for_end()
        self.assert_ended(pane, 0)
        # The screen was cleared before the work: the progress line on row
        # 1 from column 55, the summary centred on row 23, nothing else.
        summary = center(" 30 input lines, 10 output lines in file REP.OUT")
        pane.wait_for("the summary", lambda rows: rows[23] == summary)
        rows = pane.rows()
        self.row_is(pane, 1, " " * 54 + "Processing line  30 ")
        for number in range(2, ROWS + 1):
            if number != 23:
                self.assertEqual(rows[number], "", "row %d:\n%s" % (
                    number, pane.dump()))
        self.assertTrue(pane.file("REP.OUT").startswith("Frequency"))

    def test_error_report_waits_for_a_key(self):
        os.mkdir(os.path.join(self.folder, "BAD.OUT"))
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        for answer in ("night", "bad", "", ""):
            if answer:
                pane.type(answer)
            pane.key("Enter")
        pane.wait_for_text(ANY_KEY)
        rows = pane.rows()
        self.assertTrue(
            any(re.fullmatch(r"Path/File access error in module logtally at "
                             r"address [0-9A-F]{4}:[0-9A-F]{4}", row)
                for row in rows[1:]), pane.dump())
        self.assertIsNone(pane.status(), "ended without waiting for a key")
        pane.press_until_end()
        self.assert_ended(pane, 1)

    def test_break_at_a_prompt(self):
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        pane.type("nig")
        pane.wait_for("the echo", lambda rows: rows[7].endswith("? nig"))
        pane.key("C-c")
        pane.wait_for_text("*Break*")
        self.row_is(pane, 7, LISTING_PROMPT + "nig*Break*")
        pane.wait_for_text(ANY_KEY)
        pane.press_until_end()
        self.assert_ended(pane, 130)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "NIG.PRN")))


class ChanloadTerminalTest(TerminalCase):

    def test_banner_refusal_and_quit(self):
        pane = self.start(CHANLOAD)
        pane.wait_for_text(BANK_PROMPT.rstrip())
        self.row_is(pane, 2, "AR3000 *.OUT file to bank file processor. V1.0")
        self.row_is(pane, 7, BANK_PROMPT)
        pane.type("17")
        pane.key("Enter")
        pane.wait_for("the bank prompt again",
                      lambda rows: rows[9] == BANK_PROMPT.rstrip())
        self.row_is(pane, 8, "You can only use banks 1 - 16")
        pane.type("q")
        pane.key("Enter")
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assertEqual(pane.file("ar3000.frr"), "")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: test_terminal.py LOGTALLY CHANLOAD")
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed, so the terminal tests do not run")
        sys.exit(0)
    LOGTALLY = os.path.abspath(sys.argv[1])
    CHANLOAD = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
