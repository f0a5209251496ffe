"""A program in a real terminal of 80 x 25: a tmux pane on a private server.

The pane runs a small bash script: it saves `stty -g`, runs the program
(standard error into a file, its process id into another, so that a signal
can be sent to it), saves the exit status and `stty -g` again, and waits.
A test types into the pane with send-keys and reads the screen with
capture-pane.  Every wait is a bounded poll: it fails with the screen when
what it waits for has not come within WAIT seconds.
"""

import os
import shlex
import shutil
import subprocess
import sys

import process_case
from process_case import SANITIZER_MARKS, ProgramCase, poll

WAIT = 20  # seconds for anything to show up on the screen
COLUMNS, ROWS = 80, 25
HAVE_TMUX = shutil.which("tmux") is not None

# The files the pane's script writes beside the program's own.
PANE_FILES = ("pid", "stty.before", "stty.after", "stderr.txt", "status")

TMUX_CONFIG = """\
set-option -g status off
set-option -g escape-time 0
set-window-option -g alternate-screen off
"""


def main(namespace, *names):
    """process_case.main(), or a skip (exit status 0, "SKIP") when tmux is
    not installed."""
    if not HAVE_TMUX:
        print("SKIP: tmux is not installed, so the terminal tests do not run")
        sys.exit(0)
    process_case.main(namespace, *names)


class Pane:
    """One program in a detached tmux session on a private server."""

    def __init__(self, folder, program, columns=COLUMNS, rows=ROWS):
        self.folder = folder
        self.size = (columns, rows)
        self.socket = "scanlog-test-%d-%d" % (os.getpid(), id(self))
        # Where tmux keeps the socket; asked from the server once it runs.
        self.socket_path = None
        self.config = os.path.join(folder, "tmux.conf")
        with open(self.config, "w") as f:
            f.write(TMUX_CONFIG)
        self.env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        self.env.setdefault("TERM", "xterm")
        self.env["LC_ALL"] = "C.UTF-8"
        # bash waits for the program through a Ctrl-C (a trapped signal is
        # reset to its default in the subshell and so in the program, which
        # the subshell becomes after writing its process id).
        self.script = (
            "cd %s; trap true INT; stty -g > stty.before;"
            " (echo $BASHPID > pid; exec %s) 2> stderr.txt;"
            " status=$?; stty -g > stty.after; echo $status > status.new;"
            " mv status.new status; exec sleep 600") % (
                shlex.quote(folder), shlex.quote(program))

    def left_over(self, name):
        """Whether a file of the folder is one an earlier pane left."""
        return name in PANE_FILES

    def launch(self):
        for name in os.listdir(self.folder):
            if self.left_over(name):
                os.unlink(os.path.join(self.folder, name))
        columns, rows = self.size
        self.tmux("new-session", "-d", "-s", "test", "-x", str(columns),
                  "-y", str(rows),
                  "bash --norc --noprofile -c %s" % shlex.quote(self.script))
        self.socket_path = self.tmux("display-message", "-p",
                                     "#{socket_path}").strip()

    def tmux(self, *args):
        return subprocess.run(
            ["tmux", "-u", "-L", self.socket, "-f", self.config, *args],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=10, check=True, text=True).stdout

    def close(self):
        """Ends the server with every process of its pane, and its socket."""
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
        if not poll(lambda: condition(self.rows()), WAIT):
            raise AssertionError("timed out waiting for %s; screen:\n%s" % (
                what, self.dump()))

    def wait_for_cursor(self, row, column):
        if not poll(lambda: self.cursor() == (row, column), WAIT):
            raise AssertionError("cursor at %s, not at %s; screen:\n%s" % (
                self.cursor(), (row, column), self.dump()))

    def wait_for_text(self, text):
        self.wait_for(repr(text),
                      lambda rows: any(text in r for r in rows[1:]))

    def wait_for_row(self, text):
        """Waits for a row that is exactly `text` (trailing blanks aside)."""
        self.wait_for(repr(text), lambda rows: text.rstrip() in rows[1:])

    def wait_for_file(self, name):
        if not poll(lambda: os.path.exists(os.path.join(self.folder, name)),
                    WAIT):
            raise AssertionError("no %s; screen:\n%s" % (name, self.dump()))

    def status(self):
        """The program's exit status; None while it runs."""
        text = self.file("status")
        return None if text is None else int(text)

    def program_pid(self):
        """The process id of the program (its pane's shell writes it)."""
        def whole_line():
            text = self.file("pid")
            return text if text and text.endswith("\n") else None

        text = poll(whole_line, WAIT)
        if text is None:
            raise AssertionError("no process id written")
        return int(text)

    def press_until_end(self):
        """Presses a key now and then until the program has ended (the
        error report drops keys typed before its pause is over)."""

        def ended_or_press():
            if self.status() is not None:
                return True
            self.type("x")
            return False

        poll(ended_or_press, WAIT, 0.5)

    def wait_for_end(self):
        poll(lambda: self.status() is not None, WAIT)

    def exit_status(self):
        """The exit status once the program has ended."""
        self.wait_for_end()
        if self.status() is None:
            raise AssertionError("the program did not end; screen:\n" +
                                 self.dump())
        return self.status()


class TerminalCase(ProgramCase):
    """A case whose programs run in panes in its folder."""

    pane_class = Pane

    def start(self, program, columns=COLUMNS, rows=ROWS):
        pane = self.pane_class(self.folder, program, columns, rows)
        self.addCleanup(pane.close)
        pane.launch()
        return pane

    def row_is(self, pane, number, text):
        self.assertEqual(pane.rows()[number], text.rstrip(),
                         "row %d; screen:\n%s" % (number, pane.dump()))

    def answer(self, pane, text):
        """Types an answer and Enter."""
        if text:
            pane.type(text)
        pane.key("Enter")

    def wait_for_prompt_after(self, pane, row, prompt):
        """Waits for `prompt` on `row` with the cursor behind it."""
        pane.wait_for(repr(prompt),
                      lambda rows: rows[row] == prompt.rstrip())
        pane.wait_for_cursor(row, len(prompt) + 1)

    def assert_ended(self, pane, status):
        """The program ended with `status`, the terminal's settings put back
        and no sanitizer's report."""
        self.assertIsNotNone(pane.status(), "program did not end:\n" +
                             pane.dump())
        self.assertEqual(pane.status(), status, pane.dump())
        self.assertEqual(pane.file("stty.before"), pane.file("stty.after"),
                         "terminal settings not restored")
        errors = pane.file("stderr.txt") or ""
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark.decode(), errors)
