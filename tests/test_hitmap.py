#!/usr/bin/env python3
"""hitmap as a process, on the sample week (examples/week).

Usage: test_hitmap.py LOGTALLY CHANLOAD BANKLIST HITMAP

Each output of the week against its golden file (tests/golden/hitmap;
SCANLOG_UPDATE_GOLDEN=1 writes them anew), the page in headless Chromium
(skipped without it), a report that chanload loads and banklist shows, and
the exit statuses.
"""

import csv
import datetime
import decimal
import glob
import html.parser
import io
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import process_case
from export_listing import export_line, listing
from headless_browser import CHROMIUM, run_chromium
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEEK = os.path.join(SOURCE, "examples", "week")
GOLDEN = os.path.join(SOURCE, "tests", "golden", "hitmap")
SHADES = ["#edf8b1", "#c7e9b4", "#a1dab4", "#7fcdbb", "#41b6c4", "#1d91c0",
          "#225ea8", "#0c2c84"]
SHADE_PIXELS = {tuple(int(s[i:i + 2], 16) for i in (1, 3, 5)) for s in SHADES}
# The two greys of the hatching of a night without data.
HATCH_PIXELS = {(0x99, 0x99, 0x99), (0xee, 0xee, 0xee)}

# name of the golden file, locale, arguments before the listings
GOLDEN_RUNS = [
    ("week.txt", "C.UTF-8", []),
    ("week-ascii.txt", "C", ["--step", "5", "--sort", "freq"]),
    ("week.csv", "C.UTF-8", ["--csv", "--hours", "22-02", "--min-hits", "5"]),
]


def week_listings():
    return sorted(glob.glob(os.path.join(WEEK, "*.PRN")))


def hits(count):
    return "%d %s" % (count, "hit" if count == 1 else "hits")


def channel_name(row):
    """A CSV row's channel as the page names it: "146.52000 MHz 2M
    CALLING"."""
    return ("%s MHz %s" % (row["frequency_mhz"], row["description"])).strip()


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


def is_map(table):
    """Whether a table id is a heat map's: "hours", "nights", or one of a
    station's ("hours-1")."""
    return table is not None and table.split("-")[0] in ("hours", "nights")


class MapCells(html.parser.HTMLParser):
    """The page's heat maps and its channel table, as the DOM holds them.

    cells: {map id: [(row frequency, data-hits, title)]}, data-hits None
    for a cell of no data (class "nd"); heads: {map id: [(row head text,
    title)]}; columns: {map id: [(column head text, title)]}; channels: the
    rows of the channel table, as texts."""

    def __init__(self):
        super().__init__()
        self.cells, self.heads, self.columns = {}, {}, {}
        self.channels = []
        self.table = None
        self.in_head = False
        self.row = None
        self.text = None
        self.title = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.table = attrs.get("id")
            for kind in (self.cells, self.heads, self.columns):
                kind.setdefault(self.table, [])
        elif tag == "thead":
            self.in_head = True
        elif tag == "tbody":
            self.in_head = False
        elif tag == "tr":
            self.row = []
        elif tag in ("th", "td") and self.row is not None:
            self.text = ""
            self.title = attrs.get("title")
            if tag == "td" and is_map(self.table):
                hits = attrs.get("data-hits")
                if hits is None:
                    assert attrs.get("class") == "nd", attrs
                self.cells[self.table].append(
                    (self.row[0].split()[0],
                     None if hits is None else int(hits), attrs["title"]))

    def handle_data(self, data):
        if self.text is not None:
            self.text += data

    def handle_endtag(self, tag):
        if tag in ("th", "td") and self.text is not None:
            if tag == "th" and is_map(self.table):
                if self.in_head:
                    if self.row:
                        self.columns[self.table].append((self.text,
                                                         self.title))
                else:
                    self.heads[self.table].append((self.text, self.title))
            self.row.append(self.text)
            self.text = None
        elif tag == "tr":
            if self.table == "channels" and not self.in_head:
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
        return run_chromium(self.folder, self.path("profile"), *arguments)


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


class ChannelsTest(HitmapCase):

    def test_step_shows_the_frequencies_heard(self):
        hits = [(b"446.00625", 6), (b"446.00725", 2), (b"446.00525", 1),
                (b"446.01875", 5), (b"446.01775", 2), (b"146.52", 2),
                (b"146.5225", 4), (b"27.18500", 3)]
        self.write("PMR.PRN", listing(
            export_line(n, text, time=b"23:%02d:00" % n)
            for n, (text, count) in enumerate(
                (text, count) for text, count in hits
                for _ in range(count))))
        rows = {}
        for step in ("12.5", "25"):
            csv_rows = csv.DictReader(io.StringIO(self.hitmap(
                ["--csv", "--step", step, "--sort", "freq", "PMR.PRN"]
            ).stdout.decode()))
            rows[step] = [(r["frequency_mhz"], r["hits"]) for r in csv_rows]
        self.assertEqual(rows["12.5"], [
            ("27.18500", "3"), ("146.52250", "6"), ("446.00625", "9"),
            ("446.01875", "7")])
        # A step of 25 kHz: each PMR446 channel lies within 12.5 kHz of the
        # busier one, so both are one channel there.
        self.assertEqual(rows["25"], [
            ("27.18500", "3"), ("146.52250", "6"), ("446.00625", "16")])
        # An exclusion entry hides the frequencies it names, not the
        # channel they would have joined.
        self.write("exclude.aor", b"146.5225\r\n446.00525\r\n")
        csv_rows = csv.DictReader(io.StringIO(self.hitmap(
            ["--csv", "--step", "12.5", "--sort", "freq", "--exclude",
             "exclude.aor", "PMR.PRN"]).stdout.decode()))
        self.assertEqual([(r["frequency_mhz"], r["hits"]) for r in csv_rows],
                         [("27.18500", "3"), ("146.52000", "2"),
                          ("446.00625", "8"), ("446.01875", "7")])
        self.hitmap(["--report", "PMR.OUT", "--step", "12.5", "PMR.PRN"])
        self.assertEqual(
            [line[:10] for line in self.read("PMR.OUT").split(b"\r\n")[1:-1]],
            [b" 446.00625", b" 446.01875", b" 146.52250", b"  27.18500"])

    def test_a_report_past_99999_hits_keeps_its_columns(self):
        self.write("BUSY.PRN", listing(
            [export_line(n, b"460.25000", description=b"CITY POLICE CH 1")
             for n in range(100002)] +
            [export_line(n, b"27.18500", mode=b"A") for n in range(99999)]))
        done = self.hitmap(["--report", "BUSY.OUT", "BUSY.PRN"])
        self.assertEqual(done.stderr,
                         b"hitmap: BUSY.OUT: 460.25000 has 100002 hits, "
                         b"written as 99999, the most the report's Hits "
                         b"column holds\n")
        self.assertIn(b"\n460.25000   100002 ", done.stdout)
        report = self.read("BUSY.OUT").split(b"\r\n")
        self.assertEqual(report[1:], [
            b" 460.25000      99999 12    NFM  CITY POLICE CH 1"
            b"               06/14/91",
            b"  27.18500      99999 12     AM  REPEATER"
            b"                       06/14/91", b""])
        process_case.run(CHANLOAD, self.folder, b"1\nbusy\n")
        self.assertEqual(self.run_ok(BANKLIST).stdout,
                         b"Bank 1: 2 channels\n"
                         b"  1    460.25000  NFM   CITY POLICE CH 1\n"
                         b"  2     27.18500   AM   REPEATER\n")

    def test_a_listing_given_twice_is_read_once(self):
        for path in week_listings():
            shutil.copy(path, self.folder)
        names = sorted(n for n in os.listdir(self.folder) if n.endswith(".PRN"))
        os.symlink("NIGHT0614.PRN", self.path("LINK.PRN"))
        once = self.hitmap(["--csv"] + names)
        twice = self.hitmap(["--csv"] + names + ["NIGHT0614.PRN", "LINK.PRN",
                                                 "./NIGHT0615.PRN"])
        self.assertEqual(twice.stdout, once.stdout)
        self.assertEqual(
            twice.stderr,
            b"hitmap: NIGHT0614.PRN: the same file as NIGHT0614.PRN given "
            b"before; read once\n"
            b"hitmap: LINK.PRN: the same file as NIGHT0614.PRN given before; "
            b"read once\n"
            b"hitmap: ./NIGHT0615.PRN: the same file as NIGHT0615.PRN given "
            b"before; read once\n" + once.stderr)
        table = self.hitmap(names + ["LINK.PRN"]).stdout
        self.assertTrue(table.startswith(b"7 listings, 1403 lines, 1367 hits;"),
                        table[:80])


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
            ["--csv", "--nights"] + self.ARGUMENTS +
            week_listings()).stdout.decode())))
        self.assertEqual(len(rows), 15)
        # The hour map runs from the first to the last hour of the night
        # that holds a hit.
        order = [(12 + i) % 24 for i in range(24)]
        held = [i for i, hour in enumerate(order)
                if any(int(row["h%02d" % hour]) for row in rows)]
        hours = order[held[0]:held[-1] + 1]
        self.assertLess(len(hours), 24)
        self.assertEqual([text for text, _ in cells.columns["hours"]],
                         ["%02d" % hour for hour in hours])
        expected = []
        for row in rows:
            for hour in hours:
                count = int(row["h%02d" % hour])
                expected.append((row["frequency_mhz"], count,
                                 "%s, %02d:00-%02d:00: %s" % (
                                     channel_name(row), hour,
                                     (hour + 1) % 24, hits(count))))
        self.assertEqual(cells.cells["hours"], expected)
        # The night map holds the CSV's columns of the nights, labelled by
        # weekday and date.
        nights = [datetime.date.fromisoformat(name) for name in rows[0]
                  if re.fullmatch(r"\d{4}-\d\d-\d\d", name)]
        self.assertEqual(len(nights), 7)
        self.assertEqual(cells.columns["nights"],
                         [(night.strftime("%a %m/%d"),
                           night.strftime("night of %a %m/%d/%y"))
                          for night in nights])
        self.assertEqual(cells.columns["nights"][0],
                         ("Fri 06/14", "night of Fri 06/14/91"))
        expected = []
        for row in rows:
            for night in nights:
                count = int(row[night.isoformat()])
                expected.append((row["frequency_mhz"], count,
                                 "%s, %s: %s" % (
                                     channel_name(row),
                                     night.strftime("night of %a %m/%d/%y"),
                                     hits(count))))
        self.assertEqual(cells.cells["nights"], expected)
        # Each row names its channel; the table holds the CSV's figures.
        heads = [((row["frequency_mhz"] + " " + row["description"]).strip(),
                  "%s: %s, heard on %s of 7 covered nights" % (
                      channel_name(row), hits(int(row["hits"])),
                      row["nights"])) for row in rows]
        self.assertEqual(cells.heads["hours"], heads)
        self.assertEqual(cells.heads["nights"], heads)
        self.assertEqual(
            [r[:3] + [r[5], r[7]] for r in cells.channels],
            [[r["frequency_mhz"], r["hits"], r["nights"] + " of 7",
              r["busiest_hour"], r["description"]] for r in rows])

    def test_a_screenshot_shows_the_heat_map(self):
        self.chromium("--screenshot=" + self.path("shot.png"),
                      "--window-size=1200,1400", self.url)
        width, height, pixels = png_pixels(self.read("shot.png"))
        self.assertEqual((width, height), (1200, 1400))
        # The hour map lies below the headings, left of the middle.
        seen = {}
        for y in range(150, 500):
            for x in range(60, 600):
                if pixels[y][x] in SHADE_PIXELS:
                    seen[pixels[y][x]] = seen.get(pixels[y][x], 0) + 1
        self.assertGreaterEqual(len([s for s in seen.values() if s > 50]), 4,
                                seen)
        self.assertGreater(sum(seen.values()), 5000, seen)


def hatch_band(pixels):
    """The columns (first x, last x) where the hatching of no data runs down
    through many rows, and those rows (first y, last y): where most of the
    band is hatched (a grey pixel of text is no hatching)."""
    counts = [0] * len(pixels[0])
    for line in pixels:
        for x, pixel in enumerate(line):
            if pixel in HATCH_PIXELS:
                counts[x] += 1
    band = [x for x, count in enumerate(counts) if count > 100]
    if not band:
        return None, None
    rows = [y for y, line in enumerate(pixels)
            if sum(line[x] in HATCH_PIXELS for x in band) > len(band) // 2]
    return (band[0], band[-1]), (rows[0], rows[-1])


@unittest.skipIf(CHROMIUM is None, "no chromium")
class NightWithoutDataTest(HitmapCase):
    """The week without the listing of the night of 06/17/91: that night has
    no data, which every output tells apart from a night without hits."""
    ARGUMENTS = ["--step", "5", "--top", "15"]
    NO_DATA = datetime.date(1991, 6, 17)

    def setUp(self):
        super().setUp()
        self.listings = []
        for listing in week_listings():
            if not listing.endswith("NIGHT0617.PRN"):
                shutil.copy(listing, self.folder)
                self.listings.append(os.path.basename(listing))
        self.hitmap(["--html", "page.html"] + self.ARGUMENTS + self.listings)
        self.url = "file://" + self.path("page.html")

    def test_the_table_and_the_csv(self):
        first = self.hitmap(self.listings).stdout.decode().splitlines()[0]
        self.assertEqual(first, "6 listings, 1202 lines, 1171 hits; 6 of 7 "
                                "nights covered, 06/14/91 to 06/20/91")
        rows = list(csv.DictReader(io.StringIO(self.hitmap(
            ["--csv", "--nights"] + self.listings).stdout.decode())))
        nights = ["1991-06-%02d" % day for day in range(14, 21)]
        self.assertEqual(list(rows[0])[-8:], ["h23"] + nights)
        for row in rows:
            for night in nights:
                if night == self.NO_DATA.isoformat():
                    self.assertEqual(row[night], "", row)
                else:
                    self.assertRegex(row[night], r"^\d+$", row)
            heard = sum(row[night] not in ("", "0") for night in nights)
            self.assertEqual(int(row["nights"]), heard, row)
        # A covered night without hits is a 0.
        self.assertIn("0", [row[night] for row in rows for night in nights])

    def test_the_dom_marks_the_night_without_data(self):
        cells = MapCells()
        cells.feed(self.chromium("--dump-dom", self.url).decode("utf-8"))
        night = self.NO_DATA.strftime("night of %a %m/%d/%y")
        self.assertEqual(night, "night of Mon 06/17/91")
        self.assertEqual(cells.columns["nights"][3],
                         ("Mon 06/17", night + ": no data"))
        rows = cells.heads["nights"]
        self.assertEqual(len(rows), 15)
        self.assertEqual(len(cells.cells["nights"]), 15 * 7)
        for i, (frequency, count, title) in enumerate(cells.cells["nights"]):
            if i % 7 == 3:
                self.assertIsNone(count, title)
                self.assertRegex(title, r"^%s MHz.*, %s: no data$" % (
                    re.escape(frequency), night))
            else:
                self.assertIsNotNone(count, title)
                self.assertNotIn("no data", title)
        for text, title in rows:
            self.assertRegex(title, r", heard on [1-6] of 6 covered nights$")
        for row in cells.channels:
            self.assertRegex(row[2], r"^[1-6] of 6$")

    def test_screenshots_show_it_apart(self):
        for width, height in ((1200, 1400), (400, 1800)):
            shot = "shot%d.png" % width
            self.chromium("--screenshot=" + self.path(shot),
                          "--window-size=%d,%d" % (width, height), self.url)
            got_width, _, pixels = png_pixels(self.read(shot))
            self.assertEqual(got_width, width)
            # One band of hatching runs down the night map, one column
            # wide, with shaded nights on either side of it.
            columns, rows = hatch_band(pixels)
            self.assertIsNotNone(columns, shot)
            self.assertLess(columns[1] - columns[0], 25, (shot, columns))
            self.assertGreater(rows[1] - rows[0], 15 * 14, (shot, rows))
            for x in (columns[0] - 8, columns[1] + 8):
                shaded = sum(pixels[y][x] in SHADE_PIXELS
                             for y in range(rows[0], rows[1]))
                self.assertGreater(shaded, (rows[1] - rows[0]) // 2,
                                   (shot, x))

    def test_400_px_wide_the_maps_and_the_table_fit(self):
        # The page laid out in a frame 400 px wide, measured by a script of
        # the test's own (the page holds none).
        page = self.read("page.html").decode("utf-8")
        self.write("probe.html", (
            "<!DOCTYPE html><html><body style=\"margin:0\">"
            "<iframe id=\"page\" style=\"border:0;width:400px;"
            "height:8000px\" srcdoc=\"%s\"></iframe><script>"
            "window.onload=function(){"
            "var d=document.getElementById('page').contentDocument;"
            "var out={width:d.documentElement.clientWidth,"
            "scroll:d.documentElement.scrollWidth,boxes:{},small:[]};"
            "d.querySelectorAll('.wide').forEach(function(box){"
            "var t=box.querySelector('table');"
            "out.boxes[t.id]=[box.scrollWidth,box.clientWidth,"
            "box.getBoundingClientRect().right];});"
            "d.querySelectorAll('td,th,p').forEach(function(e){"
            "var size=parseFloat(getComputedStyle(e).fontSize);"
            "if(e.textContent&&size<10)out.small.push(e.textContent);});"
            "document.body.setAttribute('data-probe',JSON.stringify(out));};"
            "</script></body></html>" % html.escape(page, quote=True))
            .encode("utf-8"))
        dom = self.chromium("--dump-dom",
                            "file://" + self.path("probe.html")).decode()
        probe = json.loads(html.unescape(
            re.search(r'data-probe="([^"]*)"', dom).group(1)))
        self.assertEqual(probe["width"], 400, probe)
        self.assertLessEqual(probe["scroll"], 400, probe)
        # Neither map nor the table needs scrolling sideways.
        self.assertEqual(sorted(probe["boxes"]), ["channels", "hours",
                                                  "nights"])
        for table, (scroll, client, right) in probe["boxes"].items():
            self.assertLessEqual(scroll, client, (table, probe))
            self.assertLessEqual(right, 400, (table, probe))
        self.assertEqual(probe["small"], [])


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
            # A listing and the exclusion list read alike.
            (["--exclude", "none.aor", "A.PRN"],
             b"hitmap: none.aor: No such file or directory\n"),
            (["--exclude", self.folder, "A.PRN"],
             b"hitmap: %s: Is a directory\n" % self.folder.encode()),
            (["--sort", "loud", "A.PRN"], b"hitmap: invalid sort 'loud' "),
            (["--hours", "5-5", "A.PRN"], b"hitmap: invalid hours '5-5' "),
            (["--from", "02/30/91", "A.PRN"], b"hitmap: invalid date "),
            (["--top", "0", "A.PRN"], b"hitmap: invalid number of channels"),
            (["--csv=1", "A.PRN"], b"hitmap: option --csv takes no value\n"),
            (["--nights", "A.PRN"], b"hitmap: --nights goes with --csv\n"),
            (["--scale", "row", "A.PRN"],
             b"hitmap: --scale goes with --html\n"),
            (["--scale", "log", "--html", "p.html", "A.PRN"],
             b"hitmap: invalid scale 'log' (shared or row)"),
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
