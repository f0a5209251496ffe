#!/usr/bin/env python3
"""hitmap as a process, on the sample week (examples/week).

Usage: test_hitmap.py LOGTALLY CHANLOAD BANKLIST HITMAP

Each output of the week against its golden file (tests/golden/hitmap;
SCANLOG_UPDATE_GOLDEN=1 writes them anew), the page in headless Chromium
(skipped without it), a report that chanload loads and banklist shows, and
the exit statuses.
"""

import csv
import decimal
import glob
import html.parser
import io
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import process_case
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEEK = os.path.join(SOURCE, "examples", "week")
GOLDEN = os.path.join(SOURCE, "tests", "golden", "hitmap")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
SHADES = ["#edf8b1", "#c7e9b4", "#a1dab4", "#7fcdbb", "#41b6c4", "#1d91c0",
          "#225ea8", "#0c2c84"]

# name of the golden file, locale, arguments before the listings
GOLDEN_RUNS = [
    ("week.txt", "C.UTF-8", []),
    ("week-ascii.txt", "C", ["--step", "5", "--sort", "freq"]),
    ("week.csv", "C.UTF-8", ["--csv", "--hours", "22-02", "--min-hits", "5"]),
]


def week_listings():
    return sorted(glob.glob(os.path.join(WEEK, "*.PRN")))


def stored_frequency(text):
    """The 10 Hz units chanload stores for a frequency text: its decimal
    value exactly, halves to even."""
    value = decimal.Decimal(text) * 100000
    return int(value.to_integral_value(rounding=decimal.ROUND_HALF_EVEN))


def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


class MapCells(html.parser.HTMLParser):
    """The cells of the page's heat maps: {table id: [(row frequency,
    data-hits, title)]}; and the rows of its channel table."""

    def __init__(self):
        super().__init__()
        self.cells, self.channels = {}, []
        self.table = None
        self.in_row_head = False
        self.row = None
        self.text = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.table = attrs.get("id")
            self.cells.setdefault(self.table, [])
        elif tag == "tr":
            self.row = []
        elif tag in ("th", "td") and self.row is not None:
            self.text = ""
            if tag == "td" and "data-hits" in attrs:
                self.cells[self.table].append(
                    (self.row[0], int(attrs["data-hits"]), attrs["title"]))

    def handle_data(self, data):
        if self.text is not None:
            self.text += data

    def handle_endtag(self, tag):
        if tag in ("th", "td") and self.text is not None:
            self.row.append(self.text)
            self.text = None
        elif tag == "tr":
            if self.table == "channels" and self.row and self.row[0] != "MHz":
                self.channels.append(self.row)
            self.row = None


class HitmapCase(ProgramCase):

    def hitmap(self, arguments, locale="C.UTF-8", status=0):
        environment = dict(os.environ, LC_ALL=locale)
        result = process_case.run(HITMAP, self.folder,
                                  arguments=[*arguments], env=environment)
        where = "hitmap %r\nstdout: %r\nstderr: %r" % (
            arguments, result.stdout[-2000:], result.stderr[-2000:])
        for mark in process_case.SANITIZER_MARKS:
            self.assertNotIn(mark, result.stderr, where)
        self.assertEqual(result.returncode, status, where)
        return result

    def check_golden(self, name, data):
        path = os.path.join(GOLDEN, name)
        if os.environ.get("SCANLOG_UPDATE_GOLDEN"):
            os.makedirs(GOLDEN, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        with open(path, "rb") as f:
            self.assertEqual(data.decode("utf-8", "replace"),
                             f.read().decode("utf-8", "replace"), name)

    def chromium(self, *arguments):
        command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic",
                   "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + self.path("profile")]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        return subprocess.run(command + list(arguments), cwd=self.folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, check=True).stdout


class WeekTest(HitmapCase):

    def test_the_week_is_the_script_s(self):
        made = tempfile.mkdtemp(dir=self.folder)
        subprocess.run(["python3", os.path.join(WEEK, "make_week.py"), made],
                       check=True)
        names = sorted(os.listdir(made))
        self.assertEqual(len(names), 7)
        for name in names:
            with open(os.path.join(made, name), "rb") as a, \
                    open(os.path.join(WEEK, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_each_output_against_its_golden_file(self):
        for name, locale, arguments in GOLDEN_RUNS:
            done = self.hitmap(arguments + week_listings(), locale)
            self.check_golden(name, done.stdout)
            self.assertEqual(
                done.stderr,
                b"hitmap: passed over 36 lines (29 blank, 7 without a "
                b"frequency); 18 hits without a readable date or time, "
                b"counted in the totals only\n")
        self.hitmap(["--html", "week.html", "--report", "week.out",
                     "--min-nights", "3", "--sort", "nights", "--top", "12"] +
                    week_listings())
        self.check_golden("week.html", self.read("week.html"))
        self.check_golden("week.out", self.read("week.out"))

    def test_table_rows_fit_80_columns(self):
        for locale in ("C.UTF-8", "C"):
            out = self.hitmap(week_listings(), locale).stdout.decode("utf-8")
            for line in out.splitlines():
                self.assertLessEqual(len(line), 80, line)
            self.assertEqual(any(ord(c) > 127 for c in out),
                             locale == "C.UTF-8")

    def test_report_loads_into_a_bank_in_order(self):
        arguments = ["--min-nights", "3", "--sort", "nights", "--top", "100"]
        self.hitmap(["--report", "WEEK.OUT"] + arguments + week_listings())
        rows = list(csv.DictReader(io.StringIO(self.hitmap(
            ["--csv"] + arguments + week_listings()).stdout.decode())))
        self.assertGreater(len(rows), 10)
        process_case.run(CHANLOAD, self.folder, b"1\nweek\n")
        bank = list(csv.DictReader(io.StringIO(self.run_ok(
            BANKLIST, arguments=["--bank", "1", "--csv"]).stdout.decode())))
        loaded = [c for c in bank if c["frequency_mhz"]]
        self.assertEqual(len(loaded), len(rows))
        for channel, row in zip(loaded, rows):
            units = stored_frequency(row["frequency_mhz"])
            self.assertEqual(channel["frequency_mhz"],
                             "%d.%05d" % (units // 100000, units % 100000))
            self.assertEqual(channel["mode"], row["mode"])
            self.assertEqual(channel["description"].strip(),
                             row["description"][:24].strip())


@unittest.skipIf(CHROMIUM is None, "no chromium")
class PageInChromiumTest(HitmapCase):
    ARGUMENTS = ["--step", "5", "--top", "15"]

    def setUp(self):
        super().setUp()
        self.hitmap(["--html", "page.html"] + self.ARGUMENTS + week_listings())
        self.url = "file://" + self.path("page.html")

    def test_the_dom_holds_the_counts_that_csv_gives(self):
        dom = self.chromium("--dump-dom", self.url).decode("utf-8")
        cells = MapCells()
        cells.feed(dom)
        rows = list(csv.DictReader(io.StringIO(self.hitmap(
            ["--csv"] + self.ARGUMENTS + week_listings()).stdout.decode())))
        self.assertEqual(len(rows), 15)
        expected = []
        for row in rows:
            for i in range(24):
                hour = (12 + i) % 24
                count = int(row["h%02d" % hour])
                expected.append((row["frequency_mhz"], count,
                                 "%s MHz, %02d:00-%02d:00: %d %s" % (
                                     row["frequency_mhz"], hour,
                                     (hour + 1) % 24, count,
                                     "hit" if count == 1 else "hits")))
        self.assertEqual(cells.cells["hours"], expected)
        # The night map: every channel's nights add up to its hits with a
        # known time; the table holds the CSV's figures.
        by_night = {}
        for frequency, count, title in cells.cells["nights"]:
            self.assertRegex(title, r"^%s MHz, night of 06/\d\d/91: %d hits?$"
                             % (re.escape(frequency), count))
            by_night[frequency] = by_night.get(frequency, 0) + count
        for row in rows:
            self.assertEqual(by_night[row["frequency_mhz"]],
                             sum(int(row["h%02d" % h]) for h in range(24)))
        self.assertEqual(
            [r[:3] + [r[5]] for r in cells.channels],
            [[r["frequency_mhz"], r["hits"], r["nights"], r["busiest_hour"]]
             for r in rows])

    def test_a_screenshot_shows_the_heat_map(self):
        self.chromium("--screenshot=" + self.path("shot.png"),
                      "--window-size=1200,1400", self.url)
        width, height, pixels = png_pixels(self.read("shot.png"))
        self.assertEqual((width, height), (1200, 1400))
        shades = {tuple(int(s[i:i + 2], 16) for i in (1, 3, 5)) for s in SHADES}
        # The hour map lies below the headings, left of the middle.
        seen = {}
        for y in range(150, 500):
            for x in range(60, 600):
                if pixels[y][x] in shades:
                    seen[pixels[y][x]] = seen.get(pixels[y][x], 0) + 1
        self.assertGreaterEqual(len([s for s in seen.values() if s > 50]), 4,
                                seen)
        self.assertGreater(sum(seen.values()), 5000, seen)


class ExitStatusTest(HitmapCase):

    def test_usage_and_files_it_cannot_read(self):
        self.assertIn(b"Usage: hitmap", self.hitmap(["--help"]).stdout)
        self.assertIn(b"Usage: hitmap", self.hitmap(["-h"]).stdout)
        self.assertRegex(self.hitmap(["-V"]).stdout, rb"^hitmap \d+\.\d+\n$")
        self.write("A.PRN", b"")
        cases = [
            (["MISSING.PRN"], b"hitmap: MISSING.PRN: No such file or "
                              b"directory\n"),
            ([self.folder], b"hitmap: %s: Is a directory\n" %
             self.folder.encode()),
            (["--exclude", "none.aor", "A.PRN"],
             b"hitmap: none.aor: File not found\n"),
            (["--sort", "loud", "A.PRN"], b"hitmap: invalid sort 'loud' "),
            (["--hours", "5-5", "A.PRN"], b"hitmap: invalid hours '5-5' "),
            (["--from", "02/30/91", "A.PRN"], b"hitmap: invalid date "),
            (["--top", "0", "A.PRN"], b"hitmap: invalid number of channels"),
            (["--csv=1", "A.PRN"], b"hitmap: option --csv takes no value\n"),
            (["--bogus", "A.PRN"], b"hitmap: unknown option --bogus\n"),
            ([], b"hitmap: no listing given\n"),
            (["--html", self.folder, "A.PRN"],
             b"hitmap: %s: Path/File access error\n" % self.folder.encode()),
        ]
        for arguments, message in cases:
            done = self.hitmap(arguments, status=2)
            self.assertTrue(done.stderr.startswith(message),
                            (arguments, done.stderr))
            self.assertEqual(done.stdout, b"", arguments)

    def test_outputs_replace_files_whole_and_leave_the_listing(self):
        shutil.copy(os.path.join(WEEK, "NIGHT0614.PRN"), self.folder)
        listing = self.read("NIGHT0614.PRN")
        self.write("page.html", b"old page")
        self.write("rep.out", b"old report")
        os.chmod(self.path("page.html"), 0o640)
        self.hitmap(["--html", "page.html", "--report", "rep.out",
                     "NIGHT0614.PRN"])
        self.assertTrue(self.read("page.html").startswith(b"<!DOCTYPE html>"))
        self.assertTrue(self.read("rep.out").startswith(b"Frequency "))
        self.assertEqual(os.stat(self.path("page.html")).st_mode & 0o777, 0o640)
        self.assertEqual(self.read("NIGHT0614.PRN"), listing)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["NIGHT0614.PRN", "page.html", "rep.out"])


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP")
