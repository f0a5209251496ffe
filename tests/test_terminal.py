#!/usr/bin/env python3
"""logtally and chanload in a real terminal of 80 x 25 (a tmux pane).

Usage: test_terminal.py LOGTALLY CHANLOAD

Each case runs one program or more in a pane (tmux_terminal.py) in a fresh
temporary folder that holds the listing NIGHT.PRN.  The pane's script keeps
the program's standard error, process id, exit status and terminal settings
before and after in files.  Skipped (exit status 0, "SKIP") when tmux is not
installed.
"""

import os
import re
import signal

import tmux_terminal
from export_listing import export_line
from export_listing import listing as listing_of
from tmux_terminal import COLUMNS, ROWS, TerminalCase

LOGTALLY = ""
CHANLOAD = ""
LISTING_PROMPT = "File to sort (@ for directory, blank to end) ? "
SQUELCH_PROMPT = "Minimum Squelch setting (blank to ignore) ? "
HITS_PROMPT = "Minimum number of hits to include (blank for all) ? "
BANK_PROMPT = "Bank # to save to: (1 - 16, Q to quit)? "
ANY_KEY = "Hit any key to return to system"
ANY_KEY_TO_CONTINUE = " " * 30 + "Any key to continue"
ADD_QUESTION = "Do you wish to add the thrown away freqs. to the EXCLUDE file ?"
WORK_FILE = "temp$$$.aor"
HIT_RECORD_SIZE = 50

# Ten frequencies, three lines each: 30 lines, 10 entries.
FREQUENCIES = [b"145.%05d" % (i * 12500) for i in range(10)]


def listing():
    return listing_of(export_line(n, FREQUENCIES[n % 10]) for n in range(30))


def long_listing(count):
    """`count` lines of distinct frequencies 1250 Hz apart, all of the same
    length, so no line merges into an earlier entry."""
    return listing_of(
        export_line(n, b"%d.%05d" % (100 + n * 1250 // 100000,
                                      n * 1250 % 100000))
        for n in range(count))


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


class DialogueCase(TerminalCase):
    """A case whose folder holds NIGHT.PRN: 30 lines, 10 entries."""

    def setUp(self):
        super().setUp()
        self.write("NIGHT.PRN", listing())

    def assert_echo(self, pane, row, answer):
        """The listing prompt on `row` shows exactly `answer` behind it."""
        shown = LISTING_PROMPT + answer
        pane.wait_for("the echo %r" % answer,
                      lambda rows: rows[row] == shown.rstrip())

    def assert_only_progress_and_summary(self, pane, lines, report_lines):
        """The screen at the end of a run into REP.OUT: the progress line on
        row 1 from column 55, the summary centred on row 23, nothing
        else."""
        summary = center(" %d input lines, %d output lines in file REP.OUT" %
                         (lines, report_lines))
        pane.wait_for("the summary", lambda rows: rows[23] == summary)
        rows = pane.rows()
        self.row_is(pane, 1, " " * 54 + "Processing line  %d " % lines)
        for number in range(2, ROWS + 1):
            if number != 23:
                self.assertEqual(rows[number], "", "row %d:\n%s" % (
                    number, pane.dump()))


class LogtallyTerminalTest(DialogueCase):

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
        self.assert_only_progress_and_summary(pane, 30, 10)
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

    def test_directory_rows_of_four_entries(self):
        # NIGHT.PRN and four more, in mixed letter case; names are shown as
        # they are stored.
        for name in ("LOG1.PRN", "LOG2.PRN", "Log3.Prn", "log4.prn",
                     "NOTES.TXT", "PRN"):
            open(os.path.join(self.folder, name), "wb").close()
        files = [
            "LOG1    .PRN      ", "LOG2    .PRN      ", "Log3    .Prn      ",
            "log4    .prn      ", "NIGHT   .PRN      "
        ]
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        self.answer(pane, "@")
        pane.wait_for_text("Any key to continue")
        self.row_is(pane, 1, self.folder)
        self.assert_entries(pane, files, 4, 1)

        # A subdirectory is listed too, marked "<DIR> ".
        os.mkdir(os.path.join(self.folder, "X.PRN"))
        pane.type("x")
        shown = ANY_KEY_TO_CONTINUE + LISTING_PROMPT
        pane.wait_for("the prompt behind the listing",
                      lambda rows: rows[6] == shown[COLUMNS:].rstrip())
        self.answer(pane, "@")
        pane.wait_for("the listing with the subdirectory",
                      lambda rows: "<DIR>" in rows[3])
        self.assert_entries(pane, files + ["X       .PRN<DIR> "], 4, 2)
        pane.type("x")
        pane.wait_for("the prompt behind the listing",
                      lambda rows: rows[6] == shown[COLUMNS:].rstrip())
        pane.key("Enter")
        pane.wait_for_end()
        self.assert_ended(pane, 0)

    def assert_entries(self, pane, entries, first_row, second_row):
        """Rows 2 and 3 hold `entries` (in any order), so many on each, of
        18 characters; then the free space and "Any key to continue"."""
        rows = pane.rows()
        shown = []
        for number, count in ((2, first_row), (3, second_row)):
            row = rows[number]
            row += " " * (-len(row) % 18)
            cut = [row[i:i + 18] for i in range(0, len(row), 18)]
            self.assertEqual(len(cut), count, "row %d:\n%s" % (
                number, pane.dump()))
            shown += cut
        self.assertEqual(sorted(shown), sorted(entries), pane.dump())
        self.assertRegex(rows[4], r"^ \d+ Bytes free$", pane.dump())
        self.row_is(pane, 5, ANY_KEY_TO_CONTINUE)

    def test_number_out_of_range(self):
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        self.answer(pane, "night")
        self.answer(pane, "rep")
        self.wait_for_prompt_after(pane, 9, SQUELCH_PROMPT)
        # Each refusal: the answer, an empty row, the message, "Redo from
        # start" and the prompt again, four rows further down.
        row = 9
        for answer, message in (("40000", "Overflow"),
                                ("-32769", "Overflow"),
                                ("2.5%", "Type mismatch")):
            self.answer(pane, answer)
            self.wait_for_prompt_after(pane, row + 4, SQUELCH_PROMPT)
            self.row_is(pane, row, SQUELCH_PROMPT + answer)
            self.row_is(pane, row + 1, "")
            self.row_is(pane, row + 2, message)
            self.row_is(pane, row + 3, "Redo from start")
            row += 4
        self.answer(pane, "")
        self.wait_for_prompt_after(pane, row + 1, HITS_PROMPT)
        self.answer(pane, "")
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assert_only_progress_and_summary(pane, 30, 10)

    def test_answer_line_editing(self):
        pane = self.start(LOGTALLY)
        self.wait_for_prompt_after(pane, 7, LISTING_PROMPT)
        start = len(LISTING_PROMPT) + 1

        # Tab: blanks up to the next multiple of 8 characters.
        pane.type("abc")
        pane.key("Tab")
        pane.type("d")
        pane.key("Tab")
        pane.type("e")
        self.assert_echo(pane, 7, "abc     d       e")
        # Esc clears the answer (waited for: a key right behind a lone Esc
        # would make it an Alt key).
        pane.key("Escape")
        self.assert_echo(pane, 7, "")
        pane.wait_for_cursor(7, start)

        # At most 255 characters; the echo wraps at column 80.
        typed = "abcdefghijklmnopqrstuvwxyz" * 12
        pane.type(typed[:300])
        shown = LISTING_PROMPT + typed[:255]
        pane.wait_for("the last row of the long answer",
                      lambda rows: rows[10] == shown[3 * COLUMNS:])
        for number in range(3):
            self.row_is(pane, 7 + number,
                        shown[number * COLUMNS:(number + 1) * COLUMNS])
        self.row_is(pane, 11, "")
        pane.wait_for_cursor(10, len(shown) - 3 * COLUMNS + 1)
        pane.key("Escape")
        pane.wait_for("the long answer cleared",
                      lambda rows: rows[7] == LISTING_PROMPT.rstrip() and
                      not any(rows[8:12]))
        pane.wait_for_cursor(7, start)

        # Home, End, Left, Right: typing goes in where the cursor is.
        pane.type("ngt")
        pane.key("Home")
        pane.key("Right")
        pane.type("i")
        pane.key("Right")
        pane.type("h")
        self.assert_echo(pane, 7, "night")
        pane.wait_for_cursor(7, start + 4)
        pane.key("Home")
        pane.type("ab")
        pane.key("End")
        pane.type("cd")
        pane.key("Left")
        self.assert_echo(pane, 7, "abnightcd")
        pane.wait_for_cursor(7, start + 8)
        # Backspace deletes before the cursor, Delete at it.
        pane.key("BSpace")
        pane.key("Home")
        pane.key("DC")
        pane.key("DC")
        self.assert_echo(pane, 7, "nightd")
        pane.wait_for_cursor(7, start)
        # Insert switches to overwriting and back.
        pane.key("IC")
        pane.type("NI")
        pane.key("IC")
        pane.type("x")
        self.assert_echo(pane, 7, "NIxghtd")
        pane.key("BSpace")
        pane.key("End")
        pane.key("BSpace")
        self.assert_echo(pane, 7, "NIght")

        # The edited answer opens NIGHT.PRN: the report prompt follows.
        pane.key("Enter")
        self.wait_for_prompt_after(pane, 8, "Output filename ? ")
        pane.key("Enter")
        pane.wait_for_end()
        self.assert_ended(pane, 0)

    def test_cursor_and_function_keys_at_one_key_reads(self):
        pane = self.start(LOGTALLY)
        pane.wait_for_text(LISTING_PROMPT.rstrip())
        shown = ANY_KEY_TO_CONTINUE + LISTING_PROMPT
        # Each key sends an escape sequence and reads as two bytes; neither
        # part may show up in the answer that follows.
        self.answer(pane, "@")
        for key, answer in (("Up", "@"), ("F1", "night")):
            pane.wait_for("the listing",
                          lambda rows: rows[4] == ANY_KEY_TO_CONTINUE)
            pane.wait_for_cursor(4, len(ANY_KEY_TO_CONTINUE) + 1)
            pane.key(key)
            pane.wait_for("the prompt behind the listing",
                          lambda rows: rows[5] == shown[COLUMNS:].rstrip())
            self.row_is(pane, 4, shown[:COLUMNS])
            pane.wait_for_cursor(5, len(shown) - COLUMNS + 1)
            pane.type(answer)
            pane.wait_for("the echo of %r" % answer,
                          lambda rows: rows[5] == shown[COLUMNS:] + answer)
            pane.key("Enter")
        self.wait_for_prompt_after(pane, 6, "Output filename ? ")
        self.answer(pane, "rep")
        self.wait_for_prompt_after(pane, 7, SQUELCH_PROMPT)
        self.answer(pane, "")
        self.wait_for_prompt_after(pane, 8, HITS_PROMPT)
        self.answer(pane, "5")
        pane.wait_for_text(ADD_QUESTION)
        pane.wait_for_cursor(9, len(ADD_QUESTION) + 1)
        # A cursor key is not "y": nothing is added to the exclusion list.
        pane.key("Down")
        pane.wait_for_end()
        self.assert_ended(pane, 0)
        self.assert_only_progress_and_summary(pane, 30, 0)
        self.assertIsNone(pane.file("exclude.aor"))

    def test_signal_during_the_collect_phase(self):
        with open(os.path.join(self.folder, "BIG.PRN"), "wb") as f:
            f.write(long_listing(32000))
        work_file = os.path.join(self.folder, WORK_FILE)
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                pane = self.start(LOGTALLY)
                pane.wait_for_text(LISTING_PROMPT.rstrip())
                for answer in ("big", "rep", "", ""):
                    self.answer(pane, answer)
                pane.wait_for(
                    "a line number in the progress line",
                    lambda rows: re.search(r"Processing line +\d", rows[1]))
                os.kill(pane.program_pid(), number)
                pane.wait_for_end()
                # Ended by the signal, not by the end of the listing; no key
                # is waited for.
                self.assert_ended(pane, 128 + number)
                # The report of a run that did not end is never put in
                # place, and its temporary is gone.
                self.assertIsNone(pane.file("REP.OUT"))
                self.assertIsNone(pane.file("REP.OUT.$$$"))
                size = os.path.getsize(work_file)
                self.assertGreater(size, 0)
                self.assertEqual(size % HIT_RECORD_SIZE, 0)
                pane.close()

                # The next run removes the work file first thing.
                pane = self.start(LOGTALLY)
                pane.wait_for_text(LISTING_PROMPT.rstrip())
                pane.key("Enter")
                pane.wait_for_end()
                self.assert_ended(pane, 0)
                self.assertFalse(os.path.exists(work_file))
                pane.close()


class ChanloadTerminalTest(DialogueCase):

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

    def test_missing_report_is_reported(self):
        pane = self.start(CHANLOAD)
        self.wait_for_prompt_after(pane, 7, BANK_PROMPT)
        self.answer(pane, "1")
        file_prompt = "Filename to store (*.OUT  use @ for directory) ? "
        self.wait_for_prompt_after(pane, 8, file_prompt)
        self.answer(pane, "nosuch")
        # A line end, the message, a line end, then another line end and
        # the request for a key.
        pane.wait_for_text(ANY_KEY)
        rows = pane.rows()
        self.row_is(pane, 8, file_prompt + "nosuch")
        self.row_is(pane, 9, "")
        self.assertRegex(rows[10],
                         r"^File not found in module chanload at address "
                         r"[0-9A-F]{4}:[0-9A-F]{4}$", pane.dump())
        self.row_is(pane, 11, "")
        self.row_is(pane, 12, ANY_KEY)
        self.assertIsNone(pane.status(), "ended without waiting for a key")
        pane.press_until_end()
        self.assert_ended(pane, 1)
        # Nothing was written to the bank file.
        self.assertEqual(pane.file("ar3000.frr"), "")


if __name__ == "__main__":
    tmux_terminal.main(globals(), "LOGTALLY", "CHANLOAD")
