#!/usr/bin/env python3
"""File names that are not ASCII: the screen's code page meets UTF-8.

Usage: test_names.py LOGTALLY CHANLOAD

The file system holds names as UTF-8; the programs show them, and read
typed and piped names, as characters of the PC code page.  Each case runs
in a fresh temporary folder, through pipes and in a real terminal of
80 x 25 (tmux_terminal.py; those cases are skipped when tmux is not
installed).
"""

import os
import unittest

import process_case
from export_listing import export_line
from export_listing import listing as listing_of
from process_case import ProgramCase
from tmux_terminal import HAVE_TMUX, TerminalCase

LOGTALLY = ""
CHANLOAD = ""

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


class NamesCase(ProgramCase):

    def setUp(self):
        super().setUp()
        self.write(LISTING, listing())

    def report_lines(self):
        return self.read(REPORT).split(b"\r\n")

    def assert_report_written(self):
        self.assertIn(REPORT, os.listdir(self.folder))
        self.assertEqual(sum(1 for line in self.report_lines()
                             if line[4:5] == b"."), 4)


class PipedNamesTest(NamesCase):

    def test_utf8_answers_open_and_create_utf8_names(self):
        cases = [  # how the report name is written into the pipe
            "caf\u00e9".encode(),
            b"caf\x82",  # not UTF-8: the byte's code page character
        ]
        for report_answer in cases:
            with self.subTest(report=report_answer):
                out = self.run_ok(
                    LOGTALLY,
                    "\u00dcbertragung \u00e9\n".encode() + report_answer +
                    b"\n\n\n").stdout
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
        out = self.run_ok(LOGTALLY, b"@\nx\n\n").stdout
        self.assertIn(b"OLD\xc3\xa9    .PRN      "
                      b"\xc3\x9cbertragung \xc3\xa9.prn      "
                      b"?       .prn", out)
        # Typing what the listing shows opens the file.
        self.run_ok(LOGTALLY, b"old\xc3\xa9\nrep\n\n\n")
        self.assertIn("REP.OUT", os.listdir(self.folder))

    def test_chanload_reads_the_report_by_its_typed_name(self):
        self.run_ok(LOGTALLY, "\u00dcbertragung \u00e9\ncaf\u00e9\n"
                    "\n\n".encode())
        self.run_ok(CHANLOAD, "1\ncaf\u00e9\n".encode())
        bank = self.read("ar3000.frr")
        self.assertEqual(len(bank), 100 * CHANNEL_SIZE)
        self.assertNotEqual(bank[:4], b"\0\0\0\0")


@unittest.skipUnless(HAVE_TMUX, "tmux is not installed")
class TerminalNamesTest(NamesCase, TerminalCase):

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
        self.assertEqual(pane.exit_status(), 0)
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
        self.assertEqual(pane.exit_status(), 0, pane.dump())
        bank = self.read("ar3000.frr")
        self.assertEqual(len(bank), 200 * CHANNEL_SIZE)
        self.assertNotEqual(bank[100 * CHANNEL_SIZE:][:4], b"\0\0\0\0")


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
