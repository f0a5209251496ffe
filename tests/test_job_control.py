#!/usr/bin/env python3
"""Job control, size changes and typeahead of logtally and chanload in a
real terminal (a tmux pane).

Usage: test_job_control.py LOGTALLY CHANLOAD

The pane runs a bash script with job control on (set -m), so Ctrl-Z stops
the program as at an interactive shell.  The script saves `stty -g`, prints
a marker line and runs the program.  Each time the program stops, the
script saves `stty -g` into stty.stopped.N, clears the screen and writes a
line of its own (so that only a repaint can bring the program's screen
back), and waits for the test to create go.N before it runs `fg`.  When the
program has ended it saves the exit status and `stty -g`, and then takes
what is left in the terminal's input queue into the file typeahead.
Skipped (exit status 0, "SKIP") when tmux is not installed.
"""

import os
import re
import shlex
import signal

import tmux_terminal
from test_terminal import (ADD_QUESTION, ANY_KEY, ANY_KEY_TO_CONTINUE,
                           BANK_PROMPT, LISTING_PROMPT, DialogueCase,
                           long_listing)

LOGTALLY = ""
CHANLOAD = ""
MARKER = "started by the test"
SHELL_LINE = "the shell was here"
STOPPED_STATUS = 128 + signal.SIGTSTP
MAX_STOPS = 4


class JobPane(tmux_terminal.Pane):
    """A pane whose shell has job control; see the module's text."""

    def __init__(self, folder, program, columns, rows):
        super().__init__(folder, program, columns, rows)
        # bash ends a loop in which a job stops, so `fg` is written out for
        # each of at most MAX_STOPS stops.
        resume = (
            " if [ $status -eq %d ]; then n=$((n+1));"
            " stty -g > stty.new; mv stty.new stty.stopped.$n;"
            " printf '\\033[H\\033[2J%s\\n';"
            " while [ ! -e go.$n ]; do sleep 0.05; done;"
            " fg > /dev/null; status=$?; fi;") % (STOPPED_STATUS, SHELL_LINE)
        self.script = (
            "set -m; ulimit -c 0; cd %s; stty -g > stty.before; echo %s;"
            " (echo $BASHPID > pid; exec %s) 2> stderr.txt; status=$?; n=0;"
            "%s"
            " stty -g > stty.after; echo $status > status.new;"
            " mv status.new status;"
            " stty -icanon -echo min 0 time 5; cat > typeahead.new;"
            " mv typeahead.new typeahead; stty \"$(cat stty.before)\";"
            " exec sleep 600") % (
                shlex.quote(folder), shlex.quote(MARKER),
                shlex.quote(program), resume * MAX_STOPS)
        self.stops = 0

    def left_over(self, name):
        return super().left_over(name) or name.startswith(
            ("stty.", "go.", "typeahead"))

    def all_rows(self):
        """Every row of the pane, trailing blanks removed."""
        text = self.tmux("capture-pane", "-p", "-t", "test")
        return [line.rstrip() for line in text.split("\n")[:-1]]

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "test", "-x", str(columns), "-y",
                  str(rows))

    def scribble(self):
        """Writes over the screen behind the program's back, as another
        program would."""
        tty = self.tmux("display-message", "-p", "-t", "test",
                        "#{pane_tty}").strip()
        with open(tty, "w") as f:
            f.write("\033[H\033[2Jscribbled")

    def suspend(self):
        """Ctrl-Z; returns once the program has stopped and the shell has
        written over the screen."""
        self.key("C-z")
        self.stops += 1
        assert self.stops <= MAX_STOPS
        self.wait_for_file("stty.stopped.%d" % self.stops)
        self.wait_for("the shell's screen",
                      lambda rows: rows[1] == SHELL_LINE)

    def resume(self):
        """`fg`."""
        with open(os.path.join(self.folder, "go.%d" % self.stops), "w"):
            pass


class JobControlCase(DialogueCase):

    pane_class = JobPane

    def snapshot(self, pane):
        return pane.rows(), pane.cursor()

    def assert_repainted(self, pane, snapshot):
        """After `fg` the screen shows every row and the cursor as before the
        stop."""
        rows, cursor = snapshot
        pane.wait_for("the screen repainted", lambda now: now == rows)
        pane.wait_for_cursor(*cursor)

    def assert_stopped_with_own_mode(self, pane):
        for number in range(1, pane.stops + 1):
            self.assertEqual(pane.file("stty.stopped.%d" % number),
                             pane.file("stty.before"),
                             "terminal settings while stopped")

    def suspend_and_resume(self, pane):
        before = self.snapshot(pane)
        pane.suspend()
        self.assertIsNone(pane.status())
        pane.resume()
        self.assert_repainted(pane, before)
        self.assert_stopped_with_own_mode(pane)

    def start_collecting(self, pane):
        """The answers of a run over BIG.PRN into REP.OUT; returns when the
        progress line counts."""
        for answer in ("big", "rep", "", ""):
            self.answer(pane, answer)
        pane.wait_for(
            "a line number in the progress line",
            lambda rows: re.search(r"Processing line +\d", rows[1]))

    def write_big_listing(self):
        with open(os.path.join(self.folder, "BIG.PRN"), "wb") as f:
            f.write(long_listing(32000))


class SignalsTest(JobControlCase):

    def test_ctrl_z_at_a_prompt_keeps_the_answer(self):
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        pane.type("nig")
        self.assert_echo(pane, 7, "nig")
        self.suspend_and_resume(pane)
        # The answer goes on where it was: "night" opens NIGHT.PRN.
        pane.type("ht")
        self.assert_echo(pane, 7, "night")
        pane.key("Enter")
        self.wait_for_prompt_after(pane, 8, "Output filename ? ")
        # A second time, at another prompt.
        self.suspend_and_resume(pane)
        for answer in ("rep", "", ""):
            self.answer(pane, answer)
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assert_only_progress_and_summary(pane, 30, 10)
        self.assert_stopped_with_own_mode(pane)

    def test_ctrl_z_at_one_key_questions(self):
        # "Any key to continue" behind the "@" listing, then the question
        # whether to add the thrown away frequencies.
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        self.answer(pane, "@")
        pane.wait_for("the listing",
                      lambda rows: rows[4] == ANY_KEY_TO_CONTINUE)
        pane.wait_for_cursor(4, len(ANY_KEY_TO_CONTINUE) + 1)
        self.suspend_and_resume(pane)
        pane.type("x")
        shown = ANY_KEY_TO_CONTINUE + LISTING_PROMPT
        pane.wait_for("the prompt behind the listing",
                      lambda rows: rows[5] == shown[80:].rstrip())
        for answer in ("night", "rep", "", "5"):
            self.answer(pane, answer)
        pane.wait_for_text(ADD_QUESTION)
        pane.wait_for_cursor(9, len(ADD_QUESTION) + 1)
        self.suspend_and_resume(pane)
        pane.type("n")
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assertIsNone(pane.file("exclude.aor"))

    def test_ctrl_z_at_chanloads_prompt(self):
        pane = self.start(CHANLOAD)
        self.wait_for_prompt_after(pane, 7, BANK_PROMPT)
        pane.type("1")
        # The echo on the screen before the stop is looked at.
        pane.wait_for_cursor(7, len(BANK_PROMPT) + 2)
        self.suspend_and_resume(pane)
        pane.key("BSpace")
        self.answer(pane, "q")
        pane.wait_for_end()
        self.assert_ended(pane, 0)

    def test_ctrl_z_and_typeahead_in_the_collect_phase(self):
        self.write_big_listing()
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        self.start_collecting(pane)
        # Keys typed while the program works are not echoed, nor taken.
        pane.type("hello")
        pane.suspend()
        pane.resume()
        # The progress line (its count goes on) and nothing else.
        pane.wait_for(
            "the progress line repainted",
            lambda rows: re.fullmatch(r" {54}Processing line +\d+", rows[1])
            and not any(rows[2:]))
        pane.type("world")
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assert_stopped_with_own_mode(pane)
        self.assert_only_progress_and_summary(pane, 32000, 32000)
        # While stopped, the shell's `fg` took nothing from the queue; what
        # was typed is there for the shell after the end.
        pane.wait_for_file("typeahead")
        self.assertEqual(pane.file("typeahead"), "helloworld")

    def test_ctrl_c_in_the_collect_phase_breaks(self):
        self.write_big_listing()
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        self.start_collecting(pane)
        pane.key("C-c")
        # "*Break*" behind the progress count, then the wait for a key, as
        # at a prompt.
        pane.wait_for_text(ANY_KEY)
        rows = pane.rows()
        progress = rows[1] + rows[2]
        self.assertRegex(progress,
                         r"^ {54}Processing line +\d+ \*Break\*$", pane.dump())
        self.assertEqual(rows[3], ANY_KEY, pane.dump())
        self.assertNotIn("^C", pane.dump())
        self.assertIsNone(pane.status(), "ended without waiting for a key")
        # Ctrl-Z at the wait for a key, too.
        pane.wait_for_cursor(3, len(ANY_KEY) + 1)
        self.suspend_and_resume(pane)
        self.assertIsNone(pane.status(), "ended without waiting for a key")
        pane.press_until_end()
        self.assert_ended(pane, 130)

    def test_a_signal_that_ends_the_program_puts_the_mode_back(self):
        # Signals the program does not catch end it by their default
        # action; the terminal's own mode is put back first.
        for number in (signal.SIGQUIT, signal.SIGABRT, signal.SIGUSR1):
            with self.subTest(signal=number.name):
                pane = self.start(LOGTALLY)
                self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
                os.kill(pane.program_pid(), number)
                pane.wait_for_end()
                self.assertIsNotNone(pane.status(), pane.dump())
                self.assertEqual(pane.status(), 128 + number, pane.dump())
                self.assertEqual(pane.file("stty.before"),
                                 pane.file("stty.after"),
                                 "terminal settings not restored")
                pane.close()


class SizeTest(JobControlCase):

    def test_resize_repaints_and_a_small_terminal_waits(self):
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        pane.type("nig")
        self.assert_echo(pane, 7, "nig")
        rows, cursor = self.snapshot(pane)
        # Larger: the 80 x 25 screen at the top left, nothing else.
        pane.scribble()
        pane.wait_for_text("scribbled")
        pane.resize(120, 40)
        pane.wait_for("the repaint at 120 x 40", lambda _: len(
            pane.all_rows()) == 40 and pane.all_rows()[:25] == rows[1:])
        self.assertFalse(any(pane.all_rows()[25:]), pane.dump())
        pane.wait_for_cursor(*cursor)
        # Smaller: the program goes on; back at 80 x 25, repainted.
        pane.resize(60, 20)
        pane.type("h")
        pane.scribble()
        pane.wait_for_text("scribbled")
        pane.resize(80, 25)
        pane.type("t")
        self.assert_echo(pane, 7, "night")
        pane.wait_for("the repaint at 80 x 25",
                      lambda now: now[1:7] == rows[1:7] and not any(now[8:]))
        self.answer(pane, "")
        self.wait_for_prompt_after(pane, 8, "Output filename ? ")
        pane.key("Enter")
        pane.wait_for_end()
        self.assert_ended(pane, 0)

    def test_a_small_terminal_is_refused(self):
        for program, name in ((LOGTALLY, "logtally"), (CHANLOAD, "chanload")):
            for columns, rows in ((60, 20), (79, 30), (100, 23)):
                with self.subTest(program=name, size=(columns, rows)):
                    pane = self.start(program, columns, rows)
                    pane.wait_for_end()
                    self.assert_ended(pane, 1)
                    self.assertEqual(
                        pane.file("stderr.txt"),
                        "%s: needs a terminal of at least 80 columns and 24 "
                        "rows; this one has %d columns and %d rows\n" %
                        (name, columns, rows))
                    # Nothing drawn, nothing created.
                    self.assertEqual(pane.all_rows()[0], MARKER, pane.dump())
                    self.assertFalse(any(pane.all_rows()[1:]), pane.dump())
                    self.assertIsNone(pane.file("ar3000.frr"))
                    self.assertIsNone(pane.file("temp$$$.aor"))
                    pane.close()
        # 80 x 24 is enough.
        pane = self.start(CHANLOAD, 80, 24)
        self.wait_for_prompt_after(pane, 7, BANK_PROMPT)
        self.answer(pane, "q")
        pane.wait_for_end()
        self.assert_ended(pane, 0)


if __name__ == "__main__":
    tmux_terminal.main(globals(), "LOGTALLY", "CHANLOAD")
