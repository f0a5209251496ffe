#!/usr/bin/env python3
"""logtally as a process on listings whose counts pass 32,767.

Usage: test_counts.py LOGTALLY CHANLOAD

A busy channel (a trunk control channel takes a hit at every scan) gives
tens of thousands of hits in a weekend.  Each case writes its listing into
a fresh folder, runs logtally through pipes and compares the report with
one computed here from the report's columns.
"""

import random

import process_case
from export_listing import CRLF, export_line
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""

HEADER = (b"Frequency" + b" " * 5 + b" Hits " + b" Sql" + b" " * 4 +
          b"Mode          Description             Date" + CRLF)
WORK_FILE = "temp$$$.aor"


def data_line(text, hits, squelch=b" 7", mode=b"NFM", description=b"DESC",
              date=b"06/14/91"):
    """A report line of a 9-character frequency text: a blank, the field
    (the text and its blank), the hit count ending in column 18 or further,
    the squelch in 23-24, the mode in 29-31, the description from 34 and
    the date from 65."""
    assert len(text) == 9
    line = b" " + text + b" "
    line = line.ljust(15) + (b" %d" % hits).rjust(3)
    line = line.ljust(22) + squelch
    line = line.ljust(28) + mode
    line = line.ljust(33) + description.ljust(25)
    line = line.ljust(64) + date
    return line + CRLF


def listing_of(picks):
    """A listing of one line per pick (a frequency text), numbered from 1;
    description DESC and squelch setting 7 throughout."""
    return b"".join(
        export_line(number, text, description=b"DESC", squelch=b"7") + CRLF
        for number, text in enumerate(picks, start=1))


class CountsCase(ProgramCase):

    def assert_columns(self, report):
        """Every data line is 72 characters, its hit count ends in column 21
        or before and column 22 is a blank."""
        for line in report.split(CRLF)[1:-1]:
            self.assertEqual(len(line), 72, line)
            self.assertEqual(line[21:22], b" ", line)
            self.assertRegex(line[15:21], rb"^ +\d+ *$")


class WeekendTest(CountsCase):
    """33,005 lines, 33,000 of them on one trunk control channel."""

    def test_a_channel_past_32767_hits_is_reported_and_never_excluded(self):
        trunk = b"851.01250"
        picks = [trunk] * 33000 + [b"460.35000"] * 2 + [b"146.94000"] * 3
        random.Random(33005).shuffle(picks)
        self.write("WEEKEND.PRN", listing_of(picks))
        self.write("exclude.aor", b"162.55\r\n")
        # Exclusions used, no minimum squelch, at least 3 hits, the thrown
        # away frequencies added.
        done = self.run_ok(LOGTALLY, b"weekend\nweekend\ny\n3\ny")
        order = sorted({trunk, b"146.94000"}, key=picks.index)
        counts = {trunk: 33000, b"146.94000": 3}
        self.assertEqual(
            self.read("WEEKEND.OUT"),
            HEADER + b"".join(data_line(t, counts[t]) for t in order))
        self.assertIn(b"Processing line  33005 ", done.stdout)
        self.assertIn(
            b" 33005 input lines, 2 output lines in file WEEKEND.OUT",
            done.stdout)
        # Only the channel that fell short was added.
        self.assertEqual(self.read("exclude.aor"), b"162.55\r\n460.35\r\n")


class LongListingTest(CountsCase):
    """900,002 lines over 300 frequencies: counts of five digits."""

    def test_exact_counts_in_their_columns(self):
        texts = [b"%d.%05d" % (100 + i // 100, i % 100 * 125)
                 for i in range(300)]
        # Counts on both sides of 32,768 and 65,536, the widest the report
        # holds (99,999), and the rest shared out.
        counts = {texts[0]: 99999, texts[1]: 65536, texts[2]: 32768,
                  texts[3]: 32767, texts[4]: 40000}
        rest = 900002 - sum(counts.values())
        share, extra = divmod(rest, 295)
        for i, text in enumerate(texts[5:]):
            counts[text] = share + (1 if i < extra else 0)
        picks = [text for text in texts for _ in range(counts[text])]
        random.Random(900002).shuffle(picks)
        self.write("LONG.PRN", listing_of(picks))
        done = self.run_ok(LOGTALLY, b"long\nlong\n\n\n")
        order = sorted(texts, key=picks.index)
        report = self.read("LONG.OUT")
        self.assertEqual(
            report, HEADER + b"".join(data_line(t, counts[t]) for t in order))
        self.assert_columns(report)
        self.assertIn(b"Processing line  900002 ", done.stdout)
        self.assertIn(
            b" 900002 input lines, 300 output lines in file LONG.OUT",
            done.stdout)


class OverflowTest(CountsCase):
    """One hit more than the report's Hits column holds."""

    def test_the_100000th_hit_ends_the_run_and_changes_no_file(self):
        picks = [b"146.94000"] * 3 + [b"851.01250"] * 100000
        self.write("OVER.PRN", listing_of(picks))
        self.write("OVER.OUT", b"the earlier report\r\n")
        self.write("exclude.aor", b"162.55\r\n")
        done = self.run_program(LOGTALLY, b"over\nover\ny\n5\ny")
        self.assert_error_report(done, b"Overflow")
        self.assertIn(b"Processing line  100003 ", done.stdout)
        self.assertNotIn(b"input lines", done.stdout)
        self.assertEqual(self.read("OVER.OUT"), b"the earlier report\r\n")
        self.assertEqual(self.read("exclude.aor"), b"162.55\r\n")
        self.assertFalse(self.exists("OVER.OUT.$$$"))
        self.assertFalse(self.exists("exclude.aor.$$$"))
        # The broken run's work file goes at the next start.
        self.run_ok(LOGTALLY, b"\n")
        self.assertFalse(self.exists(WORK_FILE))


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
