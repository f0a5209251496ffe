#!/usr/bin/env python3
"""The rules the programs share, as the operator meets them: which
frequency fields a night's report holds, which frequencies an exclusion
entry hides, the line ends a file may have and the one rule that turns a
frequency text into a channel's frequency.

Usage: test_shared_rules.py LOGTALLY CHANLOAD BANKLIST HITMAP BANKLOAD

Each case runs in a fresh temporary folder.
"""

import csv
import decimal
import io
import os
import shutil

import process_case
from export_listing import export_line, listing
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""
BANKLOAD = ""

CRLF = b"\r\n"
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(SOURCE, "examples")
GOLDEN = os.path.join(SOURCE, "tests", "golden", "first-run")
HEADING = b"Line  FREQUENCY  M   DESCRIPTION               DATE     TIME     SQL"
# README's first session: minimums 5 and 3, both questions answered y.
FIRST_RUN = b"night\nnight\ny5\n3\ny"


def night(frequencies, repeats=1):
    """A listing: the heading, then every frequency `repeats` times, each
    line with a description naming its frequency."""
    lines = [HEADING]
    for n in range(repeats):
        for text in frequencies:
            lines.append(export_line(len(lines), text,
                                     description=b"AT " + text.strip(),
                                     squelch=b"9"))
    return listing(lines)


def stored_units(text):
    """A frequency text's 10 Hz units: its decimal value exactly, halves
    to the even unit."""
    value = decimal.Decimal(text.strip().decode("ascii")) * 100000
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_EVEN))


def megahertz(units):
    return "%d.%05d" % (units // 100000, units % 100000)


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"),
                                           newline="")))


def report_frequencies(report):
    """The frequency texts of a report's data lines."""
    return [line[:11].strip() for line in report.split(CRLF)[1:] if line]


def with_line_ends(data, kind):
    """CR LF lines as LF lines, or alternately LF and CR LF ("mixed")."""
    lines = data.split(CRLF)
    ends = {"crlf": [CRLF], "lf": [b"\n"], "mixed": [b"\n", CRLF]}[kind]
    out = b""
    for i, line in enumerate(lines[:-1]):
        out += line + ends[i % len(ends)]
    return out + lines[-1]


class SharedRulesCase(ProgramCase):

    def bank_csv(self, bank):
        return csv_rows(self.run_ok(
            BANKLIST, arguments=["--bank", str(bank), "--csv"]).stdout)

    def hitmap_csv(self, arguments):
        result = process_case.run(HITMAP, self.folder,
                                  arguments=["--csv", *arguments])
        self.assertEqual(result.returncode, 0, result.stderr)
        return csv_rows(result.stdout)


class ShortFrequencyTextTest(SharedRulesCase):
    """Frequencies of seven characters or fewer (every one below 10 MHz
    with five decimals) fill their field with blanks; they are reported
    and loaded as every other."""

    FIELDS = [b"3.85000", b"7.03500", b"1.80000", b"146.52", b"7.035",
              b"14.23000", b"28.5", b"162.55000"]

    def test_every_hf_channel_of_the_night_reaches_the_bank(self):
        self.write("NIGHT.PRN", night(self.FIELDS, repeats=2))
        done = self.run_ok(LOGTALLY, answers=b"night\nnight\n\n\n")
        self.assertIn(b" 17 input lines, 8 output lines in file NIGHT.OUT",
                      done.stdout)
        report = self.read("NIGHT.OUT").split(CRLF)
        # One blank in front of a field that ends in one; two hits each.
        self.assertEqual(report[1][:18], b" 3.85000         2")
        self.assertEqual(report[4][:18], b" 146.52          2")
        self.assertEqual(report_frequencies(self.read("NIGHT.OUT")),
                         self.FIELDS)
        self.run_ok(CHANLOAD, answers=b"1\nnight\n")
        rows = self.bank_csv(1)
        self.assertEqual(
            [(row["frequency_mhz"], row["description"]) for row in rows[:9]],
            [(megahertz(stored_units(text)), " AT " + text.decode())
             for text in self.FIELDS] + [("", "")])

    def test_short_texts_are_thrown_away_into_the_exclusion_list(self):
        self.write("NIGHT.PRN", night([b"3.85000", b"7.03000", b"146.52"]))
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n2\ny")
        self.assertEqual(self.read("exclude.aor"),
                         b"3.85\r\n7.03\r\n146.52\r\n")


class ExclusionRuleTest(SharedRulesCase):
    """An entry hides the frequencies that begin with it, in logtally's
    report and in hitmap's channels alike."""

    ENTRIES = b"145.5\r\n146.\r\n3.85\r\n7.03\r\n27.185\r\n"
    # Each frequency and whether one of the entries hides it.
    FIELDS = [
        (b"145.50000", True), (b"145.52500", True), (b"145.05000", False),
        (b"1145.5000", False), (b"146.00000", True), (b"146.94000", True),
        (b"3.85000", True), (b"453.85000", False), (b"13.85000", False),
        (b"7.03000", True), (b"147.03000", False), (b"27.18500", True),
        (b"127.18500", False),
    ]

    def test_logtally_and_hitmap_hide_the_same_frequencies(self):
        self.write("NIGHT.PRN", night([text for text, _ in self.FIELDS]))
        self.write("exclude.aor", self.ENTRIES)
        kept = [text for text, hidden in self.FIELDS if not hidden]
        self.run_ok(LOGTALLY, answers=b"night\nnight\ny\n\n")
        self.assertEqual(report_frequencies(self.read("NIGHT.OUT")), kept)
        rows = self.hitmap_csv(["--exclude", "exclude.aor", "--sort", "freq",
                                "NIGHT.PRN"])
        self.assertEqual([row["frequency_mhz"] for row in rows],
                         [megahertz(stored_units(text))
                          for text in sorted(kept, key=stored_units)])

    def test_thrown_away_hf_frequencies_leave_the_next_night_alone(self):
        # The first night hears 3.85 and 7.03 once: thrown away, added as
        # 3.85 and 7.03.  The next night's busy 453.85 and 147.03 stay.
        self.write("NIGHT.PRN", night([b"3.85000", b"7.03000"]) +
                   night([b"145.50000"], repeats=3))
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n3\ny")
        self.assertEqual(self.read("exclude.aor"), b"3.85\r\n7.03\r\n")
        self.write("NEXT.PRN", night([b"453.85000", b"147.03000", b"3.85000"],
                                     repeats=3))
        self.run_ok(LOGTALLY, answers=b"next\nnext\ny\n\n")
        self.assertEqual(report_frequencies(self.read("NEXT.OUT")),
                         [b"453.85000", b"147.03000"])


class LineEndTest(SharedRulesCase):
    """A listing, a report and an exclusion list read the same with CR LF
    lines, LF lines and both mixed; CR LF files as they always have."""

    def first_run(self, kind):
        """README's first session and the bank it loads, on the example
        files with `kind` line ends."""
        for name in ("NIGHT.PRN", "exclude.aor"):
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                self.write(name, with_line_ends(f.read(), kind))
        if self.exists("ar3000.frr"):
            os.remove(self.path("ar3000.frr"))
        done = self.run_ok(LOGTALLY, answers=FIRST_RUN)
        report = self.read("NIGHT.OUT")
        exclusions = self.read("exclude.aor")
        self.write("NIGHT.OUT", with_line_ends(report, kind))
        self.run_ok(CHANLOAD, answers=b"1\nnight\n")
        return done.stdout, report, exclusions, self.read("ar3000.frr")

    def test_crlf_lf_and_mixed_files_give_the_same_report_and_bank(self):
        crlf = self.first_run("crlf")
        # The CR LF run is the one this program has always made.
        with open(os.path.join(GOLDEN, "NIGHT.OUT"), "rb") as f:
            self.assertEqual(crlf[1], f.read())
        with open(os.path.join(GOLDEN, "exclude.aor"), "rb") as f:
            self.assertEqual(crlf[2], f.read())
        self.assertIn(b"302 input lines, 10 output lines in file NIGHT.OUT",
                      crlf[0])
        self.assertEqual(len(crlf[3]), 4000)
        for kind in ("lf", "mixed"):
            with self.subTest(kind=kind):
                self.assertEqual(self.first_run(kind), crlf)

    def test_an_lf_report_fills_the_bank(self):
        shutil.copy(os.path.join(GOLDEN, "NIGHT.OUT"), self.path("NIGHT.OUT"))
        self.write("NIGHT.OUT", with_line_ends(self.read("NIGHT.OUT"), "lf"))
        self.run_ok(CHANLOAD, answers=b"1\nnight\n")
        rows = self.bank_csv(1)
        self.assertEqual([row["frequency_mhz"] for row in rows[:3]],
                         ["460.35000", "460.25000", "156.80000"])
        self.assertEqual(sum(1 for row in rows if row["frequency_mhz"]), 10)


class FrequencyRuleTest(SharedRulesCase):
    """chanload stores a report's frequency text as bankload stores the
    same text from a CSV: exactly, halves to the even 10 Hz unit."""

    TEXTS = [
        (b"460.35", "460.35000"), (b"446.00625", "446.00625"),
        (b"162.47500", "162.47500"), (b"869.0375", "869.03750"),
        # Halves of a unit go to the even one; past a half, up.
        (b"145.123455", "145.12346"), (b"145.123445", "145.12344"),
        (b"446.006255", "446.00626"), (b"446.006265", "446.00626"),
        (b"27.1850050", "27.18500"), (b"27.1850150", "27.18502"),
        (b"1.0000050", "1.00000"), (b"1.0000051", "1.00001"),
        (b"0.1000150", "0.10002"), (b"1296.00001", "1296.00001"),
    ]

    def test_chanload_and_bankload_store_every_text_alike(self):
        self.write("NIGHT.PRN", night([text for text, _ in self.TEXTS]))
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n\n")
        self.run_ok(CHANLOAD, answers=b"1\nnight\n")
        table = "bank,channel,frequency_mhz,mode,description\r\n" + "".join(
            "2,%d,%s,NFM, AT %s\r\n" % (n, text.decode(), text.decode())
            for n, (text, _) in enumerate(self.TEXTS, start=1))
        self.run_ok(BANKLOAD, arguments=["--bank", "2", "-"],
                    answers=table.encode())
        through_chanload = [row["frequency_mhz"] for row in self.bank_csv(1)]
        through_bankload = [row["frequency_mhz"] for row in self.bank_csv(2)]
        expected = [shown for _, shown in self.TEXTS]
        self.assertEqual(through_chanload[:len(expected)], expected)
        self.assertEqual(through_bankload[:len(expected)], expected)
        bank = self.read("ar3000.frr")
        self.assertEqual(bank[0:4000], bank[4000:8000])


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP",
                      "BANKLOAD")
