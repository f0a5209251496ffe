#!/usr/bin/env python3
"""banklist as a process, on bank files that logtally and chanload made.

Usage: test_banklist.py LOGTALLY CHANLOAD BANKLIST

Each case runs in a fresh temporary folder.  The expected channels are
computed here from the report that logtally wrote, by the rules of the
bank record: the frequency's decimal value in 10 Hz units, halves to even,
the mode name, the description of report columns 33-57.
"""

import csv
import decimal
import io
import os
import pty
import re
import select
import subprocess

import process_case
from bank_record import EMPTY, RECORD_SIZE, channel_record
from export_listing import export_line
from process_case import TIMEOUT, ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""

CRLF = b"\r\n"
MODE_NAMES = {b"N": "NFM", b"A": "AM", b"W": "WFM", b"C": "CW", b"L": "LSB",
              b"U": "USB"}

# A night's receptions: frequency field, mode letter, description.  162.475
# and 460.025 are stored exactly (single precision would put them a unit
# off); a comma, a double quote and PC characters (0x82 e acute, 0x81 u
# umlaut) test the CSV.
RECEPTIONS = [
    (b"162.47500 ", b"N", b"FIRE DISPATCH, EAST"),
    (b"127.18500 ", b"A", b'CB "BREAKER" 19'),
    (b"460.02500 ", b"N", b"CAF\x82 M\x81LLER"),
    (b"145.12500 ", b"W", b"REPEATER"),
    (b"869.03750 ", b"C", b"BEACON"),
    (b"121.50000 ", b"U", b"APPROACH CONTROL EAST SEC"),
    (b"162.47500 ", b"N", b"FIRE DISPATCH, EAST"),
    (b"207.05000 ", b"L", b""),
]


def stored_frequency(text):
    """The 10 Hz units chanload stores for a frequency text: its decimal
    value exactly, rounded half to even."""
    value = decimal.Decimal(text.strip().decode("ascii")) * 100000
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_EVEN))


def frequency_text(units):
    sign = "-" if units < 0 else ""
    return "%s%d.%05d" % (sign, abs(units) // 100000, abs(units) % 100000)


def mode_letter(mode_text):
    for letter, name in MODE_NAMES.items():
        if mode_text.strip() == name.encode():
            return letter
    return mode_text[:1]


def put_record(data, bank, channel, record):
    offset = ((bank - 1) * 100 + channel - 1) * RECORD_SIZE
    data[offset:offset + RECORD_SIZE] = record


def report_entries(report):
    """(frequency text, mode text, description) of each entry line."""
    entries = []
    for line in report.split(CRLF):
        if len(line) >= 5 and line[4:5] == b".":
            entries.append((line[0:10], line[28:31], line[32:57]))
    return entries


class FromListingToBankTest(ProgramCase):
    """logtally, then chanload into bank 3, then banklist."""

    def setUp(self):
        super().setUp()
        lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE"]
        for number, (freq, mode, desc) in enumerate(RECEPTIONS, start=1):
            lines.append(export_line(number, freq, mode, desc,
                                     time=b"23:%02d:00" % number))
        self.write("NIGHT.PRN", CRLF.join(lines) + CRLF)
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n\n")
        self.entries = report_entries(self.read("NIGHT.OUT"))
        self.assertEqual(len(self.entries), 7)  # one frequency twice

        # The bank file before: every bank holds a channel; bank 3 holds
        # the first entry as chanload will write it again, an older second
        # channel and channels 50 and 99 that the new bank empties.
        self.new_channels = [
            channel_record(stored_frequency(f), mode_letter(m), d)
            for f, m, d in self.entries]
        before = bytearray(EMPTY * 1600)
        for bank in range(1, 17):
            put_record(before, bank, 7, channel_record(
                100000 * bank, b"A", b" BANK %d" % bank))
        put_record(before, 3, 1, self.new_channels[0])
        put_record(before, 3, 2, channel_record(2718000, b"A", b" OLD CB"))
        put_record(before, 3, 50, channel_record(1, b"N", b" FIFTY"))
        put_record(before, 3, 99, channel_record(2, b"X", b" NINETY-NINE"))
        self.before = bytes(before)
        self.write("ar3000.frr", self.before)
        self.write("before.frr", self.before)
        self.run_ok(CHANLOAD, answers=b"3\nnight\n")

    def test_csv_of_bank_3_gives_back_the_report(self):
        result = self.run_ok(BANKLIST, arguments=["--bank", "3", "--csv"])
        self.assertEqual(result.stderr, b"")
        self.assertTrue(result.stdout.endswith(CRLF))
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8"),
                                           newline="")))
        self.assertEqual(rows[0], ["bank", "channel", "frequency_mhz",
                                   "mode", "description"])
        self.assertEqual(len(rows), 101)
        for channel, row in enumerate(rows[1:], start=1):
            with self.subTest(channel=channel):
                if channel > len(self.entries):
                    self.assertEqual(row, ["3", str(channel), "", "", ""])
                    continue
                freq, mode, desc = self.entries[channel - 1]
                self.assertEqual(row, [
                    "3", str(channel),
                    frequency_text(stored_frequency(freq)),
                    mode.decode("ascii").strip(),
                    desc.rstrip(b" ").decode("cp437")])
        # Spot checks against the numbers worked out by hand.
        self.assertEqual(rows[1][2:4], ["162.47500", "NFM"])
        self.assertEqual(rows[1][4], " FIRE DISPATCH, EAST")
        self.assertEqual(rows[2][4], ' CB "BREAKER" 19')
        self.assertEqual(rows[3][2:], ["460.02500", "NFM", " CAFé MüLLER"])
        self.assertIn(b'" CB ""BREAKER"" 19"', result.stdout)

    def test_diff_against_the_backup_lists_what_the_run_changed(self):
        # chanload kept the file as it was before its run.
        self.assertEqual(self.read("ar3000.bak"), self.before)
        for other in ("ar3000.bak", "before.frr"):
            with self.subTest(other=other):
                self.check_diff(other)
        self.assertEqual(self.read("before.frr"), self.before)
        self.assertEqual(self.read("ar3000.bak"), self.before)

    def check_diff(self, other):
        result = self.run_ok(BANKLIST, status=1, arguments=["--diff", other])
        lines = result.stdout.decode("utf-8").splitlines()
        changed = [int(re.match(r"bank 3 channel (\d+): ", line).group(1))
                   for line in lines[:-1]]
        # Channel 1 was written again as it was.
        self.assertEqual(changed, [2, 3, 4, 5, 6, 7, 50, 99])
        self.assertEqual(lines[-1], "8 channels differ")
        self.assertIn("OLD CB  ->    127.18500   AM   CB", lines[0])
        self.assertTrue(lines[-2].endswith("NINETY-NINE  ->  (empty)"))
        # Nothing else of the file changed, so no other bank is listed.
        self.run_ok(BANKLIST, arguments=["--diff", other, "--bank", "4"])

    def test_listing_shows_every_bank_that_holds_a_channel(self):
        result = self.run_ok(BANKLIST)
        text = result.stdout.decode("utf-8")
        headings = re.findall(r"^Bank (\d+): (\d+) channels?$", text, re.M)
        self.assertEqual(headings, [(str(b), "7" if b == 3 else "1")
                                    for b in range(1, 17)])
        self.assertIn("\n  3    460.02500  NFM   CAFé MüLLER\n", text)
        self.assertIn("\n  7    207.05000  LSB\n", text)


class EveryEntryAndEveryCaseTest(ProgramCase):
    """Report entries of any frequency, and a bank file in capitals."""

    def test_entries_with_the_point_in_any_column_become_channels(self):
        # The texts as the receiver logs them; the report puts their points
        # in columns 3, 3, 4, 4, 5 and 6.
        texts = [b"0.5000000", b"3.8500000", b"27.18500", b"98.100000",
                 b"146.52000", b"1240.5000"]
        lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE"]
        for number, text in enumerate(texts, start=1):
            lines.append(export_line(number, text, b"A", b"CH %d" % number))
        self.write("LOW.PRN", CRLF.join(lines) + CRLF)
        self.run_ok(LOGTALLY, answers=b"low\nlow\n\n\n")
        report = self.read("LOW.OUT").split(CRLF)
        self.assertEqual([line.index(b".") + 1 for line in report[1:-1]],
                         [3, 3, 4, 4, 5, 6])
        self.run_ok(CHANLOAD, answers=b"1\nlow\n")
        result = self.run_ok(BANKLIST, arguments=["--bank", "1", "--csv"])
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8"),
                                           newline="")))
        self.assertEqual(
            [row[2:] for row in rows[1:8]],
            [["0.50000", "AM", " CH 1"], ["3.85000", "AM", " CH 2"],
             ["27.18500", "AM", " CH 3"], ["98.10000", "AM", " CH 4"],
             ["146.52000", "AM", " CH 5"], ["1240.50000", "AM", " CH 6"],
             ["", "", ""]])

    def test_a_bank_file_in_capitals_is_updated_with_a_backup(self):
        entry = b" 162.47500 ".ljust(15) + b"  3"
        entry = entry.ljust(22) + b" 5"
        entry = entry.ljust(28) + b"NFM"
        entry = entry.ljust(33) + b"FIRE".ljust(25) + b" " * 6 + b"06/14/91"
        self.write("LOG.OUT", b"Frequency      Hits  Sql\r\n" + entry + CRLF)
        old = bytes(i * 7 % 251 for i in range(16 * 100 * RECORD_SIZE))
        other = b"\x55" * len(old)
        cases = [  # names in the folder; the one both programs take
            (["AR3000.FRR"], "AR3000.FRR"),
            (["Ar3000.frr", "AR3000.FRR"], "AR3000.FRR"),
            (["AR3000.FRR", "ar3000.frr"], "ar3000.frr"),
        ]
        for names, chosen in cases:
            with self.subTest(names=names):
                for name in os.listdir(self.folder):
                    if name != "LOG.OUT":
                        os.remove(self.path(name))
                for name in names:
                    self.write(name, old if name == chosen else other)
                self.run_ok(CHANLOAD, answers=b"2\nlog\n")
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 sorted(names + ["LOG.OUT", "ar3000.bak"]))
                self.assertEqual(self.read("ar3000.bak"), old)
                for name in names:
                    if name != chosen:
                        self.assertEqual(self.read(name), other, name)
                new = self.read(chosen)
                self.assertEqual(new[:4000] + new[8000:],
                                 old[:4000] + old[8000:])
                self.assertEqual(new[4000:4040], channel_record(
                    16247500, b"N", b" FIRE"))
                # banklist reads the file chanload wrote.
                result = self.run_ok(BANKLIST, status=1,
                                     arguments=["--diff", "ar3000.bak"])
                self.assertTrue(result.stdout.startswith(
                    b"bank 2 channel 1: "), result.stdout)
                self.assertTrue(result.stdout.endswith(
                    b"\n100 channels differ\n"), result.stdout)


class ExitStatusTest(ProgramCase):

    def test_each_mode_and_each_trouble(self):
        bank = bytearray(EMPTY * 300)
        put_record(bank, 3, 1, channel_record(16247501, b"N", b" FIRE"))
        self.write("AR3000.FRR", bytes(bank))
        self.write("same.frr", bytes(bank))
        self.write("odd.frr", bytes(bank) + b"xyz")
        self.write("empty.frr", b"")
        os.mkdir(self.path("folder"))
        cases = [  # arguments, status, standard error (a pattern)
            ([], 0, b""),
            (["-b", "3"], 0, b""),
            (["--csv"], 0, b""),
            (["--diff", "same.frr"], 0, b""),
            (["--diff", "empty.frr"], 1, b""),
            (["odd.frr"], 0, rb"banklist: odd\.frr: size 12003 bytes is not "
             rb"a whole number of 40-byte records; the last 3 bytes are not "
             rb"listed\n"),
            (["--help"], 0, b""),
            (["--version"], 0, b""),
            (["-h"], 0, b""),
            (["-V"], 0, b""),
            (["missing.frr"], 2,
             rb"banklist: missing\.frr: No such file or directory\n"),
            (["folder"], 2, rb"banklist: folder: Is a directory\n"),
            (["--diff", "missing.bak"], 2,
             rb"banklist: missing\.bak: No such file or directory\n"),
            (["--bank", "17"], 2, rb"banklist: invalid bank '17' \(banks are "
             rb"1 to 16\)\nTry 'banklist --help' for more information\.\n"),
            (["--frobnicate"], 2, rb"banklist: unknown option --frobnicate\n"
             rb"Try 'banklist --help' for more information\.\n"),
        ]
        for arguments, status, error in cases:
            with self.subTest(arguments=arguments):
                result = self.run_ok(BANKLIST, status=status,
                                     arguments=arguments)
                self.assertRegex(result.stderr, b"^" + error + b"$")
                self.assertEqual(result.stdout == b"", status == 2)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["AR3000.FRR", "empty.frr", "folder", "odd.frr",
                          "same.frr"])

    def test_a_full_disk_and_a_refused_file(self):
        self.write("ar3000.frr", channel_record(1, b"N", b" ONE"))
        with open(os.devnull, "rb") as null, open("/dev/full", "wb") as full:
            result = self.run_program(BANKLIST, None, stdin=null,
                                      stdout=full)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr,
                         b"banklist: write error: No space left on device\n")

        os.chmod(self.path("ar3000.frr"), 0)
        command = [BANKLIST]
        if os.geteuid() == 0:
            os.chmod(self.folder, 0o755)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup",
                       "--clear-groups", BANKLIST]
        result = self.run_program(command[0], None,
                                  arguments=command[1:])
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr,
                         b"banklist: ar3000.frr: Permission denied\n")


class TerminalTest(ProgramCase):

    def test_listing_at_a_terminal(self):
        self.write("ar3000.frr", EMPTY * 100 + channel_record(
            14512500, b"W", b" M\x81NCHEN \x01"))
        leader, follower = pty.openpty()
        process = subprocess.Popen([BANKLIST], cwd=self.folder,
                                   stdin=follower, stdout=follower,
                                   stderr=follower)
        os.close(follower)
        output = b""
        while True:  # until the program's end closes the terminal
            ready, _, _ = select.select([leader], [], [], TIMEOUT)
            self.assertTrue(ready, "no output: %r" % output)
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # EIO: every writer has gone
                break
            if not chunk:
                break
            output += chunk
        os.close(leader)
        self.assertEqual(process.wait(timeout=TIMEOUT), 0)
        # The terminal turns each line end into CR LF; the control byte of
        # the description comes out as its PC symbol, not as a control.
        self.assertEqual(output.decode("utf-8"),
                         "Bank 2: 1 channel\r\n"
                         "  1    145.12500  WFM   MüNCHEN ☺\r\n")


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST")
