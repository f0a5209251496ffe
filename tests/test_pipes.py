#!/usr/bin/env python3
"""logtally and chanload as processes, answers through a pipe.

Usage: test_pipes.py LOGTALLY CHANLOAD

Each case runs in a fresh temporary folder.  The expected report and bank
file are computed here, independently of the programs, from the rules of
the formats: the hit table merge, the report's header and data columns,
and the 40-byte channel records.
"""

import decimal
import os
import random
import re
import struct

import process_case
from export_listing import export_line
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""

CRLF = b"\r\n"
LISTING = "NIGHT.PRN"

# --------------------------------------------------------------------------
# A night's export listing.

MODES = b"NAWCLU"
DESCRIPTIONS = [
    b"POLICE DISPATCH",
    b"FIRE GROUND 2",
    b"AIRPORT TOWER",
    b"APPROACH CONTROL EAST SEC",  # exactly 25 characters
    b"MARINE CH 16",
    b"HAM REPEATER W1XYZ",
    b"TAXI",
    b"RAILWAY YARD OPERATIONS 3",  # exactly 25 characters
    b"UNKNOWN DATA BURST",
    b"SECURITY MALL",
    b"",
]


def listing_line(number, freq_field, mode, description, date, squelch):
    """One fixed-column export line (without its line end)."""
    assert len(freq_field) == 10 and len(squelch) == 3
    return export_line(number, freq_field, mode, description, date,
                       b"23:%02d:%02d" % (number % 60, number * 7 % 60),
                       squelch)


def make_listing():
    """About 400 lines: ordinary receptions plus the awkward ones."""
    rng = random.Random(19910614)
    texts = []
    for _ in range(30):  # 9 characters: left-justified in the field
        mhz = rng.choice([rng.randint(118, 174), rng.randint(406, 470)])
        texts.append(b"%d.%05d" % (mhz, rng.randrange(0, 100000, 125)))
    texts += [b"1240.50000", b"1296.12500", b"1090.00000"]  # fill the field
    texts += [b"146.5200", b"155.7750"]  # 8 characters
    weights = [1 + (i % 7) * 3 for i in range(len(texts))]
    weights[0] = 150  # a busy channel: a hit count of three digits
    lines = [
        # Column headings: "FREQUENCY" holds an N, so it is never stored.
        b"Line  FREQUENCY  M   DESCRIPTION               DATE     TIME     SQL"
    ]
    while len(lines) < 380:
        number = len(lines)
        text = rng.choices(texts, weights)[0]
        align = rng.random()
        if len(text) == 8 and align < 0.3:
            field = b"  " + text  # right-justified: no trailing blanks
        elif align < 0.1:
            field = (b" " + text).ljust(10)[:10]  # a leading blank
        else:
            field = text.ljust(10)
        lines.append(
            listing_line(number, field, bytes([rng.choice(MODES)]),
                         rng.choice(DESCRIPTIONS),
                         b"06/%02d/91" % rng.randint(14, 15),
                         rng.choice([b"  5", b" 12", b"  0", b"  9", b"123",
                                     b"   ", b" 3 "])))
    n = len(lines)
    lines += [
        b"",  # blank line: merges into the never-reported record 1
        b"   12",  # short line
        listing_line(n + 2, b"27.1850   ", b"A", b"CB CHANNEL", b"06/15/91",
                     b" 12"),  # 7 characters: reported as any other
        listing_line(n + 3, b"   146.520", b"N", b"SHORT TEXT", b"06/15/91",
                     b"  7"),  # inside another entry's field: merges
        listing_line(n + 4, b"  146.5200", b"U", b"RIGHT ALIGNED", b"06/15/91",
                     b" 14"),
        listing_line(n + 5, b"NOISE     ", b"W", b"HAS AN N", b"06/15/91",
                     b"  8"),  # never stored, but takes a record number
        listing_line(n + 6, b"162.47500 ", b"C", b"AFTER THE GAP", b"06/15/91",
                     b" 11"),
        listing_line(n + 7, b"460.02500 ", b"L", b"NEAR THE END", b"06/15/91",
                     b"  6"),
        listing_line(n + 8, b"869.03750 ", b"W", b"LAST ENTRY", b"06/15/91",
                     b" 15"),
    ]
    return lines


# --------------------------------------------------------------------------
# The hit table and the report, computed from the rules.


def trim_left(text):
    i = 0
    while i < len(text) and text[i] <= 32:
        i += 1
    return text[i:]


def trim_both(text):
    text = trim_left(text)
    while text and text[-1] <= 32:
        text = text[:-1]
    return text


def wrap16(value):
    return (value + 32768) % 65536 - 32768


def number_text(value):
    return (b" " if value >= 0 else b"-") + str(abs(value)).encode()


def exact_number(text):
    """The leading number of a text (blanks ignored), exactly; 0 when there
    is none."""
    text = bytes(b for b in text if b not in b" \t\n\r")
    match = re.match(rb"[+-]?(\d+\.?\d*|\.\d+)([ED][+-]?\d+)?", text,
                     re.IGNORECASE)
    if not match:
        return decimal.Decimal(0)
    return decimal.Decimal(
        match.group(0).upper().replace(b"D", b"E").decode("ascii"))


def parse_number(text):
    return float(exact_number(text))


def holds_frequency_text(field):
    """The field's text, its padding blanks removed, is not empty and holds
    no capital N, zero byte or three blanks in a row."""
    text = field.rstrip(b" ")
    return (text != b"" and b"N" not in text and b"\0" not in text and
            b"   " not in text)


ZERO_RECORD = {"freq": bytes(10), "squelch": bytes(2), "hits": 0,
               "desc": bytes(25), "mode": bytes(1), "date": bytes(8)}


def tally(lines):
    """The hit table: record number -> fields, and the last record number."""
    records = {}
    record_count = 1

    def store(k, freq, squelch, hits, desc, mode, date):
        if b"N" in freq:
            return
        records[k] = {
            "freq": freq.ljust(10)[:10],
            "squelch": squelch.rjust(2)[:2],
            "hits": hits,
            "desc": desc.ljust(25)[:25],
            "mode": mode.ljust(1)[:1],
            "date": date.ljust(8)[:8],
        }

    for line in lines:
        text = trim_left(line[6:16])
        fields = (trim_left(line[-3:]),)
        rest = (line[21:46], line[17:18], line[47:55])
        match = None
        if record_count > 1:
            for k in range(1, record_count + 1):
                if text in records.get(k, ZERO_RECORD)["freq"]:
                    match = k
                    break
        if match is not None:
            old = records.get(match, ZERO_RECORD)
            store(match, old["freq"], *fields, wrap16(old["hits"] + 1), *rest)
        else:
            record_count += 1
            store(record_count, text, *fields, 1, *rest)
    return records, record_count


HEADER = (b"Frequency" + b" " * 5 + b" Hits " + b" Sql" + b" " * 4 +
          b"Mode          Description             Date" + CRLF)
MODE_NAMES = {b"N": b"NFM", b"A": b" AM", b"W": b"WFM", b"C": b" CW",
              b"L": b"LSB", b"U": b"USB"}


def data_line(record):
    line = b" " if record["freq"][-1:] == b" " else b""
    line += record["freq"]
    line = line.ljust(15) + number_text(record["hits"]).rjust(3)
    line = line.ljust(22) + record["squelch"]
    line = line.ljust(28) + MODE_NAMES[record["mode"]]
    line = line.ljust(33) + record["desc"]
    line = line.ljust(64) + record["date"]
    return line + CRLF


def report(records, record_count, min_squelch=0, min_hits=0):
    """The report file's bytes and its number of data lines."""
    out = [HEADER]
    for r in range(2, record_count + 1):
        record = records.get(r, ZERO_RECORD)
        freq = record["freq"]
        if not holds_frequency_text(freq):
            continue
        if min_hits > 0 and record["hits"] < min_hits:
            continue
        if (min_squelch > 0 and
                parse_number(trim_both(record["squelch"])) < min_squelch):
            continue
        out.append(data_line(record))
    return b"".join(out), len(out) - 1


# --------------------------------------------------------------------------
# The bank file, computed from the rules.

RECORD_SIZE = 40
MODE_LETTERS = [(b"NFM", b"N"), (b"AM ", b"A"), (b" AM", b"A"),
                (b" CW", b"C"), (b"WFM", b"W"), (b"CW ", b"C"),
                (b"LSB", b"L"), (b"USB", b"U")]
EMPTY_CHANNEL = bytes(4) + b" " * 11 + b" " * 25


def frequency_units(text):
    """MHz text -> units of 10 Hz: the exact value, halves to the even
    neighbour."""
    value = exact_number(text) * 100000
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_EVEN))


def is_entry_line(line):
    """The entry mark in column 5, or a number with a decimal point in
    columns 1-10."""
    return (line[4:5] == b"." or
            re.fullmatch(rb"\d*\.\d*", trim_both(line[0:10])) is not None and
            re.search(rb"\d", line[0:10]) is not None)


def mode_letter(text):
    for name, letter in MODE_LETTERS:
        if text == name:
            return letter
    return text[:1] or b" "


def channel_record(report_line):
    return (struct.pack("<i", frequency_units(report_line[0:10])) +
            mode_letter(report_line[28:31]) + b"NN" + bytes(8) +
            report_line[32:57].ljust(25))


def bank_bytes(report_bytes):
    """The 100 records of one bank loaded from a report."""
    channels = [channel_record(line) for line in report_bytes.split(CRLF)
                if is_entry_line(line)][:100]
    return b"".join(channels) + EMPTY_CHANNEL * (100 - len(channels))


def bank_offset(bank):
    return (bank - 1) * 100 * RECORD_SIZE


# --------------------------------------------------------------------------
# The cases: each in a folder of its own (process_case.py).


def first_difference(expected, got):
    """A readable account of where two files part."""
    want_lines = expected.split(CRLF)
    got_lines = got.split(CRLF)
    for i, (want, have) in enumerate(zip(want_lines, got_lines), start=1):
        if want != have:
            return "line %d differs:\n  expected %r\n  got      %r" % (
                i, want, have)
    return "expected %d lines, got %d (sizes %d and %d)" % (
        len(want_lines), len(got_lines), len(expected), len(got))


class ReportCase(ProgramCase):
    """Files compared whole, the first difference shown."""

    def assert_same_file(self, expected, got, what):
        if expected != got:
            self.fail("%s: %s" % (what, first_difference(expected, got)))


class LogtallyTest(ReportCase):

    def setUp(self):
        super().setUp()
        self.lines = make_listing()
        self.write(LISTING, CRLF.join(self.lines) + CRLF)

    def test_report_matches_the_hit_table(self):
        records, record_count = tally(self.lines)
        cases = [  # answers, report name, minimum squelch, minimum hits
            (b"night\nrep\n\n\n", "REP.OUT", 0, 0),
            (b"Night.prn\nfiltered.out\n5\n3\nn", "FILTERED.OUT", 5, 3),
        ]
        for answers, name, min_squelch, min_hits in cases:
            with self.subTest(report=name):
                expected, count = report(records, record_count, min_squelch,
                                         min_hits)
                self.assertGreater(count, 10)
                result = self.run_ok(LOGTALLY, answers)
                self.assert_same_file(expected, self.read(name), name)
                summary = b" %d input lines, %d output lines in file %s" % (
                    len(self.lines), count, name.encode())
                self.assertIn(summary, result.stdout)
                self.assertFalse(os.path.exists(self.path("temp$$$.aor")))
        self.assertFalse(os.path.exists(self.path("exclude.aor")))

    def test_empty_name_ends_without_writing(self):
        for answers in (b"\n", b"   \n", b"night\n\n"):
            with self.subTest(answers=answers):
                self.run_ok(LOGTALLY, answers)
                self.assertEqual(os.listdir(self.folder), [LISTING])

    def test_report_name_of_a_directory_is_an_error(self):
        os.mkdir(self.path("BAD.OUT"))
        result = self.run_ok(LOGTALLY, b"night\nbad\n\n\n", status=1)
        self.assertRegex(
            result.stdout,
            rb"Path/File access error in module logtally at address "
            rb"[0-9A-F]{4}:[0-9A-F]{4}\r?\n")
        self.assertNotIn(b"Hit any key", result.stdout)


class ChanloadTest(ReportCase):

    def test_report_into_bank_2_of_a_full_file(self):
        lines = make_listing()
        self.write(LISTING, CRLF.join(lines) + CRLF)
        self.run_ok(LOGTALLY, b"night\nrep\n\n\n")
        report_bytes = self.read("REP.OUT")
        before = bytes(i * 7 % 251 for i in range(16 * 100 * RECORD_SIZE))
        self.write("ar3000.frr", before)

        self.run_ok(CHANLOAD, b"2\nrep\n")

        after = self.read("ar3000.frr")
        self.assertEqual(len(after), len(before))
        start, end = bank_offset(2), bank_offset(3)
        self.assertEqual(after[:start], before[:start], "bank 1 changed")
        self.assertEqual(after[end:], before[end:], "banks 3-16 changed")
        expected = bank_bytes(report_bytes)
        # The exact values, which single precision would put a few units
        # off, and the short text of 7 characters.
        frequencies = [after[at:at + 4]
                       for at in range(start, end, RECORD_SIZE)]
        for units in (16247500, 46002500, 86903750, 2718500):
            self.assertIn(struct.pack("<i", units), frequencies)
        for channel in range(100):
            at = channel * RECORD_SIZE
            self.assertEqual(after[start + at:start + at + RECORD_SIZE],
                             expected[at:at + RECORD_SIZE],
                             "bank 2, channel %d" % (channel + 1))

    def test_bank_full_stops_after_100_channels(self):
        records = {}
        for i in range(150):
            records[i + 2] = {
                "freq": b"%d.%05d " % (150 + i // 40, i * 2500 % 100000),
                "squelch": b" 5", "hits": i + 1,
                "desc": b"CHANNEL %03d" % i + b" " * 14,
                "mode": MODES[i % 6:i % 6 + 1], "date": b"06/14/91"}
        report_bytes, count = report(records, 151)
        self.assertEqual(count, 150)
        self.write("BIG.OUT", report_bytes)

        result = self.run_ok(CHANLOAD, b"16\nbig.out\n")

        self.assertIn(b"Bank full, exiting program", result.stdout)
        after = self.read("ar3000.frr")
        self.assertEqual(len(after), bank_offset(17))
        self.assert_same_file(bank_bytes(report_bytes), after[bank_offset(16):],
                              "bank 16")

    def test_quit_leaves_an_empty_bank_file(self):
        self.run_ok(CHANLOAD, b"q\n")
        self.assertEqual(self.read("ar3000.frr"), b"")


class ScriptTest(ReportCase):
    """Both programs one after the other on one script of answers, as in
    `(logtally; chanload) < script`: each takes only its own answers."""

    def test_each_program_reads_only_its_answers(self):
        lines = make_listing()
        self.write(LISTING, CRLF.join(lines) + CRLF)
        records, record_count = tally(lines)
        expected_report, _ = report(records, record_count)
        script = b"night\nrep\n\n\n" + b"2\nrep\n"
        self.write("script", script)
        for source in ("pipe", "file"):
            with self.subTest(source=source):
                for name in ("REP.OUT", "ar3000.frr"):
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                command = ["sh", "-c", '"$1" && "$2"', "sh", LOGTALLY,
                           CHANLOAD]
                if source == "pipe":
                    result = self.run_program(command[0], script,
                                              arguments=command[1:])
                else:
                    with open(self.path("script"), "rb") as answers:
                        result = self.run_program(command[0], None,
                                                  arguments=command[1:],
                                                  stdin=answers)
                self.assertEqual(result.returncode, 0, result.stdout[-1000:])
                self.assertNotIn(b"Input past end of file", result.stdout)
                self.assert_same_file(expected_report, self.read("REP.OUT"),
                                      "REP.OUT")
                after = self.read("ar3000.frr")
                self.assertEqual(len(after), bank_offset(3))
                self.assert_same_file(bank_bytes(expected_report),
                                      after[bank_offset(2):], "bank 2")


class TranscriptTest(ReportCase):
    """What a pipe or a file receives as the screen output of a run."""

    def test_progress_count_is_written_once_in_its_last_state(self):
        lines = make_listing()
        self.write(LISTING, CRLF.join(lines) + CRLF)
        result = self.run_ok(LOGTALLY, b"night\nrep\n\n\n")
        out = result.stdout
        self.assertEqual(out.count(b"Processing line"), 1, out[-3000:])
        # Placed at row 1, column 55 of a cleared screen: a CR, the blanks
        # up to the column, then the count of the last line; the summary
        # follows on a line of its own and ends the transcript.
        self.assertRegex(
            out, rb"\n\r {54}Processing line  %d \n {16}%d input lines, \d+ "
            rb"output lines in file REP.OUT\n\Z" % (len(lines), len(lines)))
        self.assertEqual(out.count(b"\r"), 1, "one CR: the progress row")

    def test_every_end_leaves_a_line_end(self):
        self.write(LISTING, CRLF.join(make_listing()) + CRLF)
        cases = [  # program, answers, status, last text
            (LOGTALLY, b"\n", 0, b"blank to end) ? \n"),
            (LOGTALLY, b"night\n", 1, b"Input past end of file"),
            (CHANLOAD, b"q\n", 0, b"Q to quit)? q\n"),
            (CHANLOAD, b"5\nmissing\n", 1, b"File not found"),
        ]
        for program, answers, status, last in cases:
            with self.subTest(program=os.path.basename(program),
                              answers=answers):
                out = self.run_ok(program, answers, status).stdout
                self.assertTrue(out.endswith(b"\n"), out[-200:])
                self.assertFalse(out.endswith(b"\n\n"), out[-200:])
                self.assertIn(last, out[-120:])


class CommandLineTest(ReportCase):
    """Arguments are answered before the terminal or a file is touched."""

    def assert_untouched(self, result):
        self.assertEqual(os.listdir(self.folder), [])
        self.assertNotIn(b"\x1b", result.stdout + result.stderr)

    def test_help_and_version(self):
        for program in (LOGTALLY, CHANLOAD):
            name = os.path.basename(program).encode()
            for help_option, version_option in (("--help", "--version"),
                                                ("-h", "-V")):
                with self.subTest(program=name, option=help_option):
                    result = self.run_ok(program, b"",
                                         arguments=[help_option])
                    self.assertTrue(result.stdout.startswith(
                        b"Usage: " + name + b" [--help | --version]\n"),
                        result.stdout)
                    self.assertIn(b"man " + name + b"\n", result.stdout)
                    self.assertEqual(result.stderr, b"")
                    self.assert_untouched(result)

                    result = self.run_ok(program, b"",
                                         arguments=[version_option])
                    self.assertRegex(
                        result.stdout,
                        rb"\A" + name + rb" \d+\.\d+(\.\d+)?\n\Z")
                    self.assertEqual(result.stderr, b"")
                    self.assert_untouched(result)

    def test_any_other_argument_is_a_usage_error(self):
        for program in (LOGTALLY, CHANLOAD):
            name = os.path.basename(program).encode()
            for arguments in (["night.prn"], ["-x"], ["--help", "extra"]):
                with self.subTest(program=name, arguments=arguments):
                    result = self.run_ok(program, b"night\n", status=2,
                                         arguments=arguments)
                    self.assertEqual(result.stdout, b"")
                    self.assertIn(b"Usage: " + name, result.stderr)
                    self.assert_untouched(result)

    def test_help_into_a_full_disk_fails(self):
        with open("/dev/full", "wb") as full:
            result = self.run_program(LOGTALLY, None, arguments=["--help"],
                                      stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"write error", result.stderr)


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
