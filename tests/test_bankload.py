#!/usr/bin/env python3
"""bankload as a process, on bank files that chanload made and on CSV files
that banklist and radio programming tools write.

Usage: test_bankload.py LOGTALLY CHANLOAD BANKLIST BANKLOAD

Each case runs in a fresh temporary folder.
"""

import csv
import fcntl
import io
import os
import subprocess
import time

import process_case
from bank_record import EMPTY, RECORD_SIZE, channel_record
from export_listing import export_line, listing
from process_case import TIMEOUT, ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
BANKLOAD = ""

BANK_SIZE = 100 * RECORD_SIZE
LIST_HEADER = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,"
               "cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
               "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE")
LIST_NEUTRAL = ",0.000000,,88.5,88.5,023,NN,023,Tone->Tone"

# A night's receptions: frequency field, mode letter, description, with a
# comma, double quotes, PC characters (0x82 e acute, 0x81 u umlaut) and a
# description of the full 25 bytes.
RECEPTIONS = [
    (b"162.47500 ", b"N", b"FIRE DISPATCH, EAST"),
    (b"127.18500 ", b"A", b'CB "BREAKER" 19'),
    (b"460.02500 ", b"N", b"CAF\x82 M\x81LLER"),
    (b"145.12500 ", b"W", b"REPEATER"),
    (b"869.03750 ", b"C", b"BEACON"),
    (b"121.50000 ", b"U", b"APPROACH CONTROL EAST SEC"),
    (b"207.05000 ", b"L", b""),
    (b"1.80000   ", b"C", b"TOP BAND"),
]


def put_record(data, bank, channel, record):
    offset = ((bank - 1) * 100 + channel - 1) * RECORD_SIZE
    data[offset:offset + RECORD_SIZE] = record


def bank_of(data, bank):
    return data[(bank - 1) * BANK_SIZE:bank * BANK_SIZE]


def csv_rows(text):
    return list(csv.reader(io.StringIO(text.decode("utf-8"), newline="")))


class BankloadCase(ProgramCase):

    def load(self, arguments, status=0, csv_text=b""):
        return self.run_ok(BANKLOAD, answers=csv_text, status=status,
                           arguments=arguments)

    def assert_no_temporaries(self):
        self.assertEqual([name for name in os.listdir(self.folder)
                          if name.endswith("$$$")], [])

    def snapshot(self):
        """Every file of the folder: its bytes and its modification time."""
        files = {}
        for name in sorted(os.listdir(self.folder)):
            status = os.stat(self.path(name))
            if os.path.isdir(self.path(name)):
                continue
            files[name] = (self.read(name), status.st_mtime_ns)
        return files


class RoundTripTest(BankloadCase):
    """logtally and chanload fill bank 3, banklist exports it, bankload
    reads it back."""

    def setUp(self):
        super().setUp()
        lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE"]
        for number, (freq, mode, desc) in enumerate(RECEPTIONS, start=1):
            lines.append(export_line(number, freq, mode, desc))
        self.write("NIGHT.PRN", listing(lines))
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n\n")
        # Every other bank holds something, so that a wrong record number
        # shows.
        before = bytearray(EMPTY * 1600)
        for bank in range(1, 17):
            put_record(before, bank, 9, channel_record(
                100000 * bank, b"A", b" BANK %d" % bank))
        self.write("ar3000.frr", bytes(before))
        self.run_ok(CHANLOAD, answers=b"3\nnight\n")
        self.loaded = self.read("ar3000.frr")
        # chanload's own backup, to see which run replaced it.
        self.write("ar3000.bak", b"before")

    def test_both_layouts_write_the_bank_back_byte_for_byte(self):
        for layout in (["--csv"], ["--csv", "--channels"]):
            with self.subTest(layout=layout):
                exported = self.run_ok(BANKLIST,
                                       arguments=["--bank", "3", *layout])
                self.assertEqual(exported.stderr, b"")
                done = self.load(["--bank", "3", "-"],
                                 csv_text=exported.stdout)
                self.assertEqual(done.stdout + done.stderr, b"")
                self.assertEqual(self.read("ar3000.frr"), self.loaded)
                # The run replaced the file: the old one is the backup.
                self.assertEqual(self.read("ar3000.bak"), self.loaded)
                self.write("ar3000.bak", b"before")
        self.assert_no_temporaries()

    def test_an_edited_export_goes_into_another_bank(self):
        exported = self.run_ok(BANKLIST, arguments=["-b", "3", "--csv"])
        rows = csv_rows(exported.stdout)
        self.assertEqual(rows[2][4], ' CB "BREAKER" 19')
        # Edited as a spreadsheet would: one channel changed, one moved,
        # one emptied, rows of bank 3 made rows of bank 12, LF line ends.
        edited = io.StringIO(newline="")
        writer = csv.writer(edited, lineterminator="\n")
        writer.writerow(rows[0])
        for row in rows[1:]:
            row[0] = "12"
            if row[1] == "1":
                row[2:5] = ["162.4750049", "NFM", " FIRE DISPATCH, WEST"]
            elif row[1] == "2":
                row[1] = "50"
            elif row[1] == "50":
                row[1] = "2"
            elif row[1] == "4":
                row[2:5] = ["", "", ""]
            writer.writerow(row)
        self.write("edited.csv", edited.getvalue().encode("utf-8"))
        self.load(["--bank", "12", "edited.csv"])
        after = self.read("ar3000.frr")
        self.assertEqual(after[:11 * BANK_SIZE], self.loaded[:11 * BANK_SIZE])
        self.assertEqual(after[12 * BANK_SIZE:], self.loaded[12 * BANK_SIZE:])
        old = bank_of(self.loaded, 3)
        new = bank_of(after, 12)

        def record(data, channel):
            return data[(channel - 1) * RECORD_SIZE:channel * RECORD_SIZE]

        self.assertEqual(record(new, 1), channel_record(
            16247500, b"N", b" FIRE DISPATCH, WEST"))
        self.assertEqual(record(new, 50), record(old, 2))
        self.assertEqual(record(new, 2), EMPTY)
        self.assertEqual(record(new, 3), record(old, 3))
        self.assertEqual(record(new, 4), EMPTY)
        self.assertEqual(record(new, 8), record(old, 8))
        # Back out through banklist: the UTF-8 description of 0x82 and 0x81.
        listed = self.run_ok(BANKLIST, arguments=["-b", "12"]).stdout
        self.assertIn("  3    460.02500  NFM   CAFé MüLLER\n",
                      listed.decode("utf-8"))


class ChannelListTest(BankloadCase):

    def test_a_list_of_100_rows_into_bank_7(self):
        modes = ["FM", "NFM", "WFM", "AM", "NAM", "USB", "LSB", "CW", "CWR"]
        names = {"FM": "NFM", "NFM": "NFM", "WFM": "WFM", "AM": "AM",
                 "NAM": "AM", "USB": "USB", "LSB": "LSB", "CW": "CW",
                 "CWR": "CW"}
        lines = [LIST_HEADER]
        expected = []
        for i in range(100):
            mode = modes[i % len(modes)]
            # Six decimals, half a unit at the end of every fourth: rounded
            # to the even unit.
            micro = 144_000_000 + i * 12_345 + (5 if i % 4 == 0 else 0)
            text = "%d.%06d" % (micro // 1_000_000, micro % 1_000_000)
            units = micro // 10
            if micro % 10 == 5 and units % 2 == 1:
                units += 1
            name = "Ch %d, \"%s\"" % (i, mode) if i % 10 == 0 else "Ch %d" % i
            quoted = '"%s"' % name.replace('"', '""') if i % 10 == 0 else name
            lines.append("%d,%s,%s,%s,%s,5.00,,,,,,," % (
                i, quoted, text, LIST_NEUTRAL, mode))
            expected.append(["7", str(i + 1),
                             "%d.%05d" % (units // 100000, units % 100000),
                             names[mode], name])
        # A byte-order mark, CR LF line ends and none after the last row.
        text = ("\ufeff" + "\r\n".join(lines)).encode("utf-8")
        self.write("list.csv", text)
        done = self.load(["--bank", "7", "list.csv"])
        self.assertEqual(done.stdout + done.stderr, b"")
        self.assertEqual(len(self.read("ar3000.frr")), 7 * BANK_SIZE)
        # A new bank file: no backup.
        self.assertFalse(self.exists("ar3000.bak"))
        rows = csv_rows(self.run_ok(BANKLIST,
                                    arguments=["-b", "7", "--csv"]).stdout)
        self.assertEqual(rows[1:], expected)
        self.assertEqual(rows[1][4], 'Ch 0, "FM"')

    def test_descriptions_that_the_code_page_cannot_hold_are_warned_of(self):
        self.write("list.csv", (
            "Name,Frequency,Mode\n"
            "Café Müller,145.5,FM\n"
            "Euro €,145.6,AM\n"
            "A name that is far too long for it,145.7,WFM\n").encode("utf-8"))
        done = self.load(["-b", "1", "list.csv"])
        self.assertEqual(done.stderr.decode("utf-8"), (
            "list.csv:3: warning: description 'Euro €' has characters that "
            "code page 437 lacks; stored as 'Euro ?'\n"
            "list.csv:4: warning: description is longer than 25 characters; "
            "cut to 'A name that is far too lo'\n"))
        data = self.read("ar3000.frr")
        self.assertEqual(data[:RECORD_SIZE], channel_record(
            14550000, b"N", b"Caf\x82 M\x81ller"))
        self.assertEqual(data[40 + 15:80], b"Euro ?".ljust(25))
        self.assertEqual(data[80 + 15:120], b"A name that is far too lo")


class MergeTest(BankloadCase):

    def test_merge_into_a_half_full_bank(self):
        before = bytearray(EMPTY * 400)
        # Bank 2: the odd channels hold 100.00, 100.02, ... MHz; channel
        # 100 too, and channel 98 a stale description of an empty channel.
        for channel in range(1, 101, 2):
            put_record(before, 2, channel, channel_record(
                10000000 + channel * 1000, b"N", b" OLD %d" % channel))
        put_record(before, 2, 100, channel_record(20000000, b"A", b" LAST"))
        put_record(before, 2, 98, b"\0" * 4 + b" " * 11 + b"STALE".ljust(25))
        self.write("ar3000.frr", bytes(before))
        # 60 rows: every third frequency the bank holds already, one row
        # given twice; 40 new ones do not all fit in the 49 empty channels
        # with the rest.
        rows = ["bank,channel,frequency_mhz,mode,description"]
        for i in range(60):
            if i % 3 == 0:  # the frequency of channel 1, 3, 5, ...
                frequency = "%d.%05d" % divmod(
                    10000000 + (2 * (i // 3) + 1) * 1000, 100000)
            else:
                frequency = "%d.%05d" % divmod(30000000 + i * 1000, 100000)
            rows.append("2,%d,%s,USB, NEW %d" % (i + 1, frequency, i))
        rows.append("2,61,300.01000,USB, TWICE")  # as on row 2 (i = 1)
        for i in range(61, 100):
            rows.append("2,%d,%d.5,LSB, MORE %d" % (i + 1, 400 + i, i))
        self.write("new.csv", "\n".join(rows).encode("ascii"))
        done = self.load(["--bank", "2", "--merge", "new.csv"])
        after = self.read("ar3000.frr")
        self.assertEqual(after[:BANK_SIZE], before[:BANK_SIZE])
        self.assertEqual(after[2 * BANK_SIZE:], before[2 * BANK_SIZE:])
        bank = bank_of(after, 2)
        records = [bank[i:i + RECORD_SIZE]
                   for i in range(0, BANK_SIZE, RECORD_SIZE)]
        # Every channel that held something holds it still.
        for channel in list(range(1, 101, 2)) + [100]:
            self.assertEqual(records[channel - 1],
                             bank_of(before, 2)[(channel - 1) * 40:
                                                channel * 40])
        # The new ones in the even channels, in row order: rows with
        # i = 1, 2, 4, 5, 7, ... (40 of them), then MORE 61 to MORE 68.
        added = [r[15:].rstrip() for r in records[1:98:2]]
        new_rows = [b" NEW %d" % i for i in range(60) if i % 3 != 0]
        self.assertEqual(added, new_rows + [b" MORE %d" % i
                                            for i in range(61, 70)])
        lines = done.stderr.decode("ascii").splitlines()
        self.assertEqual(lines[0], "new.csv:2: 100.01000 MHz left out: the "
                                   "bank holds it in channel 1")
        self.assertIn("new.csv:62: 300.01000 MHz left out: the bank holds it "
                      "in channel 2", lines)
        self.assertIn("new.csv:72: 470.50000 MHz left out: no empty channel "
                      "left", lines)
        self.assertEqual(lines[-1], "bankload: bank 2: 49 channels added, "
                                    "21 left out as already there, 30 for "
                                    "lack of room")
        self.assertEqual(len(lines), 21 + 30 + 1)
        self.assertEqual(self.read("ar3000.bak"), bytes(before))


class MergeFindsWhatTheBankHoldsTest(BankloadCase):
    """--merge knows a channel the bank holds, however the bank's program
    encoded its frequency."""

    # Texts that binary floating point stores one unit off.
    HELD = [b"460.35000", b"446.00625", b"162.47500", b"869.03750",
            b"460.02500"]

    def test_the_channels_chanload_stored_are_there_already(self):
        lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE"]
        for number, text in enumerate(self.HELD, start=1):
            lines.append(export_line(number, text + b" ", b"N", b"HEARD"))
        self.write("NIGHT.PRN", listing(lines))
        self.run_ok(LOGTALLY, answers=b"night\nnight\n\n\n")
        self.run_ok(CHANLOAD, answers=b"3\nnight\n")
        loaded = self.read("ar3000.frr")
        rows = ["bank,channel,frequency_mhz,mode,description"]
        for channel, text in enumerate(self.HELD, start=1):
            # The frequency as the night's report gave it, and shortened.
            rows.append("3,%d,%s,NFM, AGAIN" % (channel, text.decode()))
            rows.append("3,%d,%s,NFM, SHORT" % (
                channel + 50, text.decode().rstrip("0")))
        rows.append("3,99,460.37500,NFM, NEW")
        self.write("again.csv", "\n".join(rows).encode("ascii"))
        done = self.load(["-b", "3", "--merge", "again.csv"])
        lines = done.stderr.decode("ascii").splitlines()
        self.assertEqual(lines[-1], "bankload: bank 3: 1 channel added, 10 "
                                    "left out as already there, 0 for lack "
                                    "of room")
        self.assertRegex(lines[0], r"^again.csv:2: 460.35000 MHz left out: "
                                   r"the bank holds it in channel 1"
                                   r"( as 460.3500[01] MHz)?$")
        after = self.read("ar3000.frr")
        self.assertEqual(after[:200 * RECORD_SIZE + 5 * RECORD_SIZE],
                         loaded[:200 * RECORD_SIZE + 5 * RECORD_SIZE])
        self.assertEqual(after[205 * RECORD_SIZE:206 * RECORD_SIZE],
                         channel_record(46037500, b"N", b" NEW"))

    def test_one_unit_off_is_the_same_channel_two_are_not(self):
        before = bytearray(EMPTY * 100)
        put_record(before, 1, 1, channel_record(46035001, b"N", b" OLD RUN"))
        put_record(before, 1, 2, channel_record(44600625, b"N", b" EXACT"))
        put_record(before, 1, 3, channel_record(16247499, b"N", b" BELOW"))
        self.write("ar3000.frr", bytes(before))
        self.write("new.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"1,1,460.35,NFM,A\n1,2,446.00625,NFM,B\n"
                   b"1,3,162.475,NFM,C\n1,4,446.00645,NFM,D\n"
                   b"1,5,162.47497,NFM,E\n")
        done = self.load(["-b", "1", "--merge", "new.csv"])
        self.assertEqual(done.stderr.decode("ascii"), (
            "new.csv:2: 460.35000 MHz left out: the bank holds it in channel "
            "1 as 460.35001 MHz\n"
            "new.csv:3: 446.00625 MHz left out: the bank holds it in channel "
            "2\n"
            "new.csv:4: 162.47500 MHz left out: the bank holds it in channel "
            "3 as 162.47499 MHz\n"
            "bankload: bank 1: 2 channels added, 3 left out as already there, "
            "0 for lack of room\n"))
        after = self.read("ar3000.frr")
        self.assertEqual(after[:3 * RECORD_SIZE], before[:3 * RECORD_SIZE])
        self.assertEqual(after[3 * RECORD_SIZE:5 * RECORD_SIZE],
                         channel_record(44600645, b"N", b"D") +
                         channel_record(16247497, b"N", b"E"))


class EveryByteTest(BankloadCase):
    """An export loads back byte for byte, whatever the descriptions
    hold."""

    def test_every_description_byte_comes_back(self):
        # Bytes 00h to FFh over 11 channels of bank 4, then descriptions
        # padded with zero bytes and with blanks.
        every = bytes(range(256))
        before = bytearray(EMPTY * 400)
        descriptions = [every[i:i + 25] for i in range(0, 256, 25)]
        descriptions += [b"ZERO PADDED".ljust(25, b"\0"), b"\0" * 25,
                         b" \x7f\x01 ", b"\xff" * 25]
        for channel, description in enumerate(descriptions, start=1):
            put_record(before, 4, channel, channel_record(
                14500000 + channel * 2500, b"NAWCLU"[channel % 6:][:1],
                description))
        self.write("ar3000.frr", bytes(before))
        for layout in (["--csv"], ["--csv", "--channels"]):
            with self.subTest(layout=layout):
                exported = self.run_ok(BANKLIST,
                                       arguments=["-b", "4", *layout])
                self.assertEqual(exported.stderr, b"")
                # Through a spreadsheet: read as UTF-8 CSV and written out
                # again, with LF line ends.
                rows = csv_rows(exported.stdout)
                again = io.StringIO(newline="")
                csv.writer(again, lineterminator="\n").writerows(rows)
                self.write("bank4.csv", again.getvalue().encode("utf-8"))
                done = self.load(["-b", "4", "bank4.csv"])
                self.assertEqual(done.stdout + done.stderr, b"")
                self.assertEqual(self.read("ar3000.frr"), bytes(before))
                self.run_ok(BANKLIST, arguments=["--diff", "ar3000.bak"])
        # The glyphs written: the PC screen's symbols, 00h as the symbol
        # for null.
        text = csv_rows(self.run_ok(
            BANKLIST, arguments=["-b", "4", "--csv"]).stdout)[1][4]
        self.assertTrue(text.startswith("\u2400\u263a\u263b\u2665"), text)
        self.assertEqual(csv_rows(self.run_ok(
            BANKLIST, arguments=["-b", "4", "--csv"]).stdout)[12][4],
            "ZERO PADDED" + "\u2400" * 14)


class FrequencyZeroTest(BankloadCase):
    """Frequency 0 is an empty channel, whatever another tool wrote behind
    it."""

    def setUp(self):
        super().setUp()
        # Bank 2 as another tool leaves it: 50 channels, then 50 records of
        # frequency 0 with "NNN", zeros and an old description.
        before = bytearray(EMPTY * 200)
        for channel in range(1, 101):
            if channel <= 50:
                record = channel_record(14400000 + channel * 1250, b"N",
                                        b" CH %d" % channel)
            else:
                record = (b"\0" * 4 + b"NNN" + b"\0" * 8 +
                          b" FORMER %d" % channel).ljust(40)
            put_record(before, 2, channel, record)
        self.before = bytes(before)
        self.write("ar3000.frr", self.before)

    def test_banklist_shows_and_exports_it_as_empty(self):
        listed = self.run_ok(BANKLIST).stdout.decode("ascii")
        self.assertTrue(listed.startswith("Bank 2: 50 channels\n"), listed)
        self.assertNotIn("FORMER", listed)
        one = self.run_ok(BANKLIST, arguments=["-b", "2"]).stdout
        self.assertIn(b"\n 51  (empty)\n", one)
        rows = csv_rows(self.run_ok(BANKLIST,
                                    arguments=["-b", "2", "--csv"]).stdout)
        self.assertEqual(rows[51:], [["2", str(c), "", "", ""]
                                     for c in range(51, 101)])
        rows = csv_rows(self.run_ok(
            BANKLIST, arguments=["--csv", "--channels"]).stdout)
        self.assertEqual(len(rows), 51)
        # A bank that differs only in what its empty channels hold is the
        # same bank.
        blank = bytearray(self.before)
        for channel in range(51, 101):
            put_record(blank, 2, channel, EMPTY)
        self.write("blank.frr", bytes(blank))
        self.assertEqual(self.run_ok(BANKLIST, arguments=[
            "--diff", "blank.frr"]).stdout, b"0 channels differ\n")

    def test_an_older_export_of_frequency_0_loads_as_empty(self):
        self.write("old.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"2,1,145.5,NFM, NEW\n2,2,0.00000,NFM,\n2,3,0,,\n")
        done = self.load(["-b", "2", "old.csv"])
        self.assertEqual(done.stderr, b"old.csv:3: warning: frequency "
                         b"0.00000: an empty channel, its mode and "
                         b"description left out\n")
        self.assertEqual(bank_of(self.read("ar3000.frr"), 2),
                         channel_record(14550000, b"N", b" NEW") +
                         EMPTY * 99)

    def test_merge_fills_the_channels_of_frequency_0(self):
        rows = ["bank,channel,frequency_mhz,mode,description"]
        rows += ["2,%d,%d.5,AM, NEW %d" % (c, 300 + c, c)
                 for c in range(1, 51)]
        self.write("new.csv", "\n".join(rows).encode("ascii"))
        done = self.load(["-b", "2", "--merge", "new.csv"])
        self.assertEqual(done.stderr, b"bankload: bank 2: 50 channels added, "
                         b"0 left out as already there, 0 for lack of "
                         b"room\n")
        bank = bank_of(self.read("ar3000.frr"), 2)
        self.assertEqual(bank[:50 * RECORD_SIZE],
                         bank_of(self.before, 2)[:50 * RECORD_SIZE])
        self.assertEqual(bank[50 * RECORD_SIZE:51 * RECORD_SIZE],
                         channel_record(30150000, b"A", b" NEW 1"))
        self.assertEqual(bank[99 * RECORD_SIZE:],
                         channel_record(35050000, b"A", b" NEW 50"))


class OtherBanksTest(BankloadCase):

    def test_rows_of_other_banks_are_passed_over_with_a_note(self):
        before = bytearray(EMPTY * 1600)
        for bank, channels in ((1, 5), (3, 4), (9, 7)):
            for channel in range(1, channels + 1):
                put_record(before, bank, channel, channel_record(
                    10000000 * bank + channel * 2500, b"N", b" B%d" % bank))
        self.write("ar3000.frr", bytes(before))
        self.write("all.csv", self.run_ok(BANKLIST,
                                          arguments=["--csv"]).stdout)
        done = self.load(["-b", "3", "all.csv"])
        self.assertEqual(done.stderr, b"bankload: all.csv: 12 rows of other "
                         b"banks passed over\n")
        self.assertEqual(self.read("ar3000.frr"), bytes(before))
        # One is one row; with an error the note still comes.
        self.write("two.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"3,1,145.5,NFM,\n4,1,145.5,NFM,\n3,2,x,NFM,\n")
        done = self.load(["-b", "3", "-"], status=1,
                         csv_text=self.read("two.csv"))
        self.assertEqual(done.stderr, (
            b"(standard input):4: frequency 'x' is not a number of MHz\n"
            b"bankload: (standard input): 1 row of other banks passed over\n"
            b"bankload: 1 error in (standard input); nothing written\n"))


class NothingChangedTest(BankloadCase):

    def setUp(self):
        super().setUp()
        before = bytearray(EMPTY * 1600)
        put_record(before, 5, 1, channel_record(14550000, b"W", b" KEEP"))
        put_record(before, 5, 2, channel_record(14560000, b"N", b" GOES"))
        self.before = bytes(before)
        self.write("ar3000.frr", self.before)
        self.write("ar3000.bak", b"the backup of an earlier run")
        self.write("new.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"5,1,145.5,WFM, KEEP\n5,3,27.185,AM, CB\n")

    def test_dry_run_shows_the_difference_and_changes_nothing(self):
        files = self.snapshot()
        time.sleep(0.01)
        for merge in ([], ["--merge"]):
            with self.subTest(merge=merge):
                done = self.load(["--dry-run", "--bank", "5", *merge,
                                  "new.csv"])
                self.assertEqual(self.snapshot(), files)
                if merge:
                    self.assertEqual(
                        done.stdout, b"bank 5 channel 3: (empty)  ->     "
                        b"27.18500   AM   CB\n1 channel differs\n")
                    self.assertEqual(
                        done.stderr, b"new.csv:2: 145.50000 MHz left out: "
                        b"the bank holds it in channel 1\nbankload: bank 5: "
                        b"1 channel added, 1 left out as already there, 0 "
                        b"for lack of room\n")
                else:
                    self.assertEqual(done.stderr, b"")
                    dry = done.stdout
        # The same text as banklist --diff against the backup after the
        # load itself.
        self.load(["--bank", "5", "new.csv"])
        self.assertEqual(self.read("ar3000.bak"), self.before)
        diff = self.run_ok(BANKLIST, status=1,
                           arguments=["--diff", "ar3000.bak"])
        self.assertEqual(dry, diff.stdout)
        self.assertEqual(dry.decode("ascii").splitlines()[-1],
                         "2 channels differ")
        # Without a bank file: every channel new, and still none made.
        os.remove(self.path("ar3000.frr"))
        files = self.snapshot()
        done = self.load(["-n", "-b", "5", "new.csv"])
        self.assertTrue(done.stdout.endswith(b"\n2 channels differ\n"))
        self.assertEqual(self.snapshot(), files)

    def test_an_error_row_writes_nothing(self):
        self.write("bad.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"5,1,145.5,WFM, FINE\n"
                   b"5,2,3000,NFM, TOO HIGH\n"
                   b"5,3,145.6,XYZ, NO MODE\n"
                   b"5,1,145.7,NFM, AGAIN\n")
        files = self.snapshot()
        done = self.load(["--bank", "5", "bad.csv"], status=1)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode("ascii"), (
            "bad.csv:3: frequency 3000 MHz is outside the receiver's range "
            "of 0.1 to 2036 MHz\n"
            "bad.csv:4: unknown mode 'XYZ' (NFM, AM, WFM, CW, LSB or USB)\n"
            "bad.csv:5: channel 1 given twice (also on line 2)\n"
            "bankload: 3 errors in bad.csv; nothing written\n"))
        self.assertEqual(self.snapshot(), files)
        # Nor is a missing bank file made.
        os.remove(self.path("ar3000.frr"))
        self.load(["--bank", "5", "bad.csv"], status=1)
        self.assertFalse(self.exists("ar3000.frr"))
        self.assert_no_temporaries()

    def test_a_signal_while_standard_input_is_read_writes_nothing(self):
        files = self.snapshot()
        process = subprocess.Popen([BANKLOAD, "-b", "5", "-"],
                                   cwd=self.folder, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdin.write(b"bank,channel,frequency_mhz,mode,description\n")
        process.stdin.flush()
        time.sleep(0.2)
        process.terminate()
        out, err = process.communicate(timeout=TIMEOUT)
        self.assertEqual(process.returncode, 143)
        self.assertEqual((out, err), (b"", b"bankload: interrupted\n"))
        self.assertEqual(self.snapshot(), files)

    def test_exit_status_of_trouble(self):
        os.mkdir(self.path("folder"))
        cases = [  # arguments, standard error
            (["--bank", "5", "missing.csv"],
             b"bankload: missing.csv: No such file or directory\n"),
            (["--bank", "5", "folder"],
             b"bankload: folder: Is a directory\n"),
            (["--bank", "5", "new.csv", "folder"],
             b"bankload: folder not written: Path/File access error\n"),
            (["--bank", "5", "-n", "new.csv", "folder"],
             b"bankload: folder: Is a directory\n"),
            (["new.csv"], b"bankload: no bank given (--bank N)\n"
             b"Try 'bankload --help' for more information.\n"),
            (["-b", "17", "new.csv"],
             b"bankload: invalid bank '17' (banks are 1 to 16)\n"
             b"Try 'bankload --help' for more information.\n"),
        ]
        files = self.snapshot()
        for arguments, error in cases:
            with self.subTest(arguments=arguments):
                done = self.load(arguments, status=2)
                self.assertEqual(done.stderr, error)
                self.assertEqual(done.stdout, b"")
        self.assertEqual(self.snapshot(), files)
        for option in ("--help", "-h"):
            self.assertIn(b"Usage: bankload --bank N",
                          self.load([option]).stdout)
        for option in ("--version", "-V"):
            self.assertRegex(self.load([option]).stdout,
                             rb"^bankload \d+\.\d+\n$")


class AtOnceTest(BankloadCase):

    def test_two_bankload_runs_and_a_chanload_run_into_three_banks(self):
        before = bytes(i * 7 % 251 for i in range(1600 * RECORD_SIZE))
        self.write("ar3000.frr", before)
        # A report line: the frequency in columns 1-10 (its point in
        # column 5), the mode in 29-31, the description in 33-57.
        self.write("B4.OUT", b"Frequency\r\n" + b" 145.50000".ljust(28) +
                   b"NFM " + b" FROM CHANLOAD".ljust(25) + b"\r\n")
        self.write("b9.csv", b"bank,channel,frequency_mhz,mode,description\n"
                   b"9,5,27.185,AM, FROM BANKLOAD\n")
        self.write("b16.csv", ("Name,Frequency,Mode\n" + "".join(
            "N%d,%d.25,USB\n" % (i, 100 + i) for i in range(100)))
                   .encode("ascii"))
        # The lock of the bank file held here: all three wait for it, then
        # take it in turn.
        with open(self.path("ar3000.frr"), "rb") as locked:
            fcntl.flock(locked, fcntl.LOCK_EX)
            runs = [
                subprocess.Popen([CHANLOAD], cwd=self.folder,
                                 stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE),
                subprocess.Popen([BANKLOAD, "-b", "9", "b9.csv"],
                                 cwd=self.folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE),
                subprocess.Popen([BANKLOAD, "-b", "16", "b16.csv"],
                                 cwd=self.folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE),
            ]
            runs[0].stdin.write(b"4\nb4\n")
            runs[0].stdin.close()
            time.sleep(0.5)
            self.assertEqual([run.poll() for run in runs], [None] * 3)
            self.assertEqual(self.read("ar3000.frr"), before)
        for run in runs:
            run.wait(timeout=TIMEOUT)
            out, err = run.stdout.read(), run.stderr.read()
            run.stdout.close()
            run.stderr.close()
            self.assertEqual(run.returncode, 0, out + err)
        after = self.read("ar3000.frr")
        self.assertEqual(len(after), len(before))
        # Each bank as that run alone writes it; every other bank kept.
        four = bank_of(after, 4)
        self.assertEqual(four[:RECORD_SIZE], channel_record(
            14550000, b"N", b" FROM CHANLOAD"))
        self.assertEqual(four[RECORD_SIZE:], EMPTY * 99)
        nine = bank_of(after, 9)
        self.assertEqual(nine, EMPTY * 4 + channel_record(
            2718500, b"A", b" FROM BANKLOAD") + EMPTY * 95)
        sixteen = bank_of(after, 16)
        self.assertEqual(sixteen[99 * RECORD_SIZE:], channel_record(
            19925000, b"U", b"N99"))
        for bank in range(1, 17):
            if bank not in (4, 9, 16):
                self.assertEqual(bank_of(after, bank), bank_of(before, bank),
                                 "bank %d" % bank)
        self.assert_no_temporaries()


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST",
                      "BANKLOAD")
