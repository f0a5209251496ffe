#!/usr/bin/env python3
"""logbook and hitmap --db as processes.

Usage: test_logbook.py LOGTALLY CHANLOAD HITMAP LOGBOOK
(SCANLOG_FAULT_INJECT names the fault library built with the tests;
without it the cases that kill a run at its k-th system call are skipped)

The sample week imported in parts and whole, hitmap over the logbook
against hitmap over the files (the week and a generated month), runs
killed or failing at many points of an import, imports and a reader at
once, a file size limit, bad listings, the refusals of the file rules and
of a newer logbook, a signal while a run waits for another's, and the
exit statuses of news.
"""

import datetime
import glob
import itertools
import os
import random
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import time
import unittest

import pg_cluster
import process_case
from export_listing import CRLF, export_line
from export_listing import listing as listing_file
from headless_browser import CHROMIUM, run_chromium
from process_case import TIMEOUT, ProgramCase
from test_hitmap import MapCells

LOGTALLY = ""
CHANLOAD = ""
HITMAP = ""
LOGBOOK = ""

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEEK = os.path.join(SOURCE, "examples", "week")
FAULT_LIBRARY = os.environ.get("SCANLOG_FAULT_INJECT", "")
# hitmap's outputs compared: the table, in two forms, and CSV.
HITMAP_RUNS = [
    [],
    ["--step", "5", "--sort", "freq", "--min-nights", "2"],
    ["--csv", "--hours", "22-02", "--min-hits", "5"],
    ["--csv", "--day-start", "18", "--from", "06/15/91", "--sort", "last"],
    ["--csv", "--nights", "--step", "12.5", "--to", "06/19/91"],
]


def week_listings():
    return sorted(glob.glob(os.path.join(WEEK, "*.PRN")))


def month_listing(night, rng):
    """A night of 06/91 with 400 hits of 40 channels from 19:00 to 07:00,
    a heading and a few blank lines and untimed hits."""
    day = datetime.date(1991, 6, 1) + datetime.timedelta(days=night)
    dates = [d.strftime("%m/%d/%y").encode()
             for d in (day, day + datetime.timedelta(days=1))]
    lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE     TIME"
             b"     SQL", b""]
    for number in range(1, 401):
        at = rng.randrange(19 * 3600, 31 * 3600)
        channel = min(int(rng.expovariate(0.15)), 39)
        time = b"%02d:%02d:%02d" % (at // 3600 % 24, at // 60 % 60, at % 60)
        if number % 97 == 0:
            time = b"  :  :  "
        lines.append(export_line(
            number, b"%.5f" % (150 + channel * 0.0125), b"NAWU"[channel % 4:
                                                              channel % 4 + 1],
            b"CHANNEL %d" % channel, dates[at // 86400], time,
            b"%d" % rng.randrange(16)))
        if number % 150 == 0:
            lines.append(b"")
    return b"".join(line + CRLF for line in lines)


def logbook_rows(path):
    """Everything the logbook holds, as comparable rows."""
    with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
        rows = db.execute(
            "SELECT station.name, listing.* FROM listing JOIN station"
            " ON station.id = listing.station ORDER BY listing.id").fetchall()
        return [row[:2] + row[3:] for row in rows]  # the station's id aside


def integrity(path):
    with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
        return db.execute("PRAGMA integrity_check").fetchone()[0]


def has_open(pid, ending):
    """Whether process `pid` has a file open whose path ends so."""
    try:
        return any(os.readlink("/proc/%d/fd/%s" % (pid, fd)).endswith(ending)
                   for fd in os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return False


class LogbookCase(ProgramCase):

    def logbook(self, *arguments, status=0):
        return self.run_ok(LOGBOOK, arguments=arguments, status=status)

    def hitmap(self, *arguments, status=0):
        return self.run_ok(HITMAP, arguments=arguments, status=status)

    def remove_logbook(self):
        """The logbook and SQLite's files beside it, gone."""
        for name in os.listdir(self.folder):
            if name.startswith("logbook.db"):
                os.remove(self.path(name))

    def copy_week(self):
        for listing in week_listings():
            shutil.copy(listing, self.folder)
        return sorted(os.path.basename(p) for p in week_listings())


class HelpTest(LogbookCase):

    def test_help_names_the_values_as_the_manual_pages_do(self):
        doc = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           os.pardir, "doc")
        for run, name in ((self.logbook, "logbook"), (self.hitmap, "hitmap")):
            with self.subTest(program=name):
                shown = dict(re.findall(r"--([a-z-]+) ([A-Z][A-Z-]*)\b",
                                        run("--help").stdout.decode()))
                with open(os.path.join(doc, name + ".1"),
                          encoding="utf-8") as f:
                    manual = f.read().replace("\\-", "-")
                named = {k or k2: v or v2 for k, v, k2, v2 in re.findall(
                    r'^\.BI --([a-z-]+) " (\w+)"$|^\.RB \[ --([a-z-]+)\n'
                    r"\.IR (\w+)", manual, re.M)}
                self.assertIn("db", shown)
                self.assertEqual({k: v for k, v in shown.items()
                                  if k in named},
                                 {k: v for k, v in named.items()
                                  if k in shown})


class ImportTest(LogbookCase):

    def test_the_week_in_parts_gives_the_logbook_of_the_week_whole(self):
        names = self.copy_week()
        self.logbook("add", "--db", "parts.db", *names[:3])
        self.logbook("add", "--db", "parts.db", *names[3:])
        again = self.logbook("add", "--db", "parts.db", *names)
        self.logbook("add", "--db", "whole.db", *names)
        self.assertEqual(logbook_rows(self.path("parts.db")),
                         logbook_rows(self.path("whole.db")))
        self.assertEqual(
            again.stdout.decode().splitlines()[-2:],
            ["7 listings, 1367 hits: 0 new hits from 0 listings",
             "7 nights covered, 06/14/91 to 06/20/91"])
        for name in names:
            self.assertIn("%s: nothing new\n" % name, again.stdout.decode())

    def test_the_summary_of_an_import(self):
        names = self.copy_week()
        done = self.logbook("add", names[0], names[2], names[0])
        self.assertEqual(done.stdout.decode(),
                         "%s: nothing new\n"
                         "3 listings, 636 hits: 416 new hits from 2 listings\n"
                         "2 nights covered, 06/14/91 to 06/16/91, 1 without"
                         " data\n" % names[0])
        listed = self.logbook("list").stdout.decode().splitlines()
        self.assertEqual(len(listed), 4)
        self.assertIn(" NIGHT0616.PRN ", listed[2])
        self.assertEqual(listed[-1], "2 listings; 2 nights covered, 06/14/91"
                         " to 06/16/91, 1 without data")

    def test_stations(self):
        names = self.copy_week()
        self.logbook("add", "--station", "roof", *names)
        self.logbook("add", "--station", "car", names[0])
        roof = self.hitmap("--db", "logbook.db", "--station", "roof")
        files = self.hitmap(*names)
        self.assertEqual(roof.stdout, files.stdout)
        car = self.hitmap("--db", "logbook.db", "--station", "car", "--csv")
        self.assertEqual(car.stdout, self.hitmap("--csv", names[0]).stdout)
        missing = self.hitmap("--db", "logbook.db", "--station", "boat",
                              status=2)
        self.assertEqual(missing.stderr,
                         b"hitmap: logbook.db: no station 'boat'\n")
        self.logbook("forget", "--station", "car", names[0])
        self.assertEqual(len(logbook_rows(self.path("logbook.db"))), 7)

    def test_a_bad_listing_leaves_the_logbook_as_it_was(self):
        names = self.copy_week()
        self.logbook("add", names[0])
        before = logbook_rows(self.path("logbook.db"))
        with open(self.path(names[1]), "rb") as f:
            lines = f.read().split(CRLF)
        lines[40] = b"\x01\x02 this is no line of a listing"
        self.write("BAD.PRN", CRLF.join(lines))
        done = self.logbook("add", names[2], "BAD.PRN", status=2)
        self.assertEqual(done.stderr,
                         b"logbook: BAD.PRN: line 41: no frequency among the"
                         b" hits (not a listing, or a damaged one)\n")
        self.assertEqual(done.stdout, b"")
        self.assertEqual(logbook_rows(self.path("logbook.db")), before)
        missing = self.logbook("add", names[2], "NONE.PRN", status=2)
        self.assertEqual(missing.stderr,
                         b"logbook: NONE.PRN: No such file or directory\n")
        self.assertEqual(logbook_rows(self.path("logbook.db")), before)
        skipped = self.logbook("add", "--skip-bad", names[2], "BAD.PRN")
        self.assertEqual(skipped.stderr,
                         b"logbook: BAD.PRN: line 41: no frequency among the"
                         b" hits; passed over\n"
                         b"logbook: passed over 1 bad listing\n")
        self.assertEqual(len(logbook_rows(self.path("logbook.db"))), 2)

    def test_a_first_import_that_fails_leaves_no_logbook(self):
        names = self.copy_week()
        with open(self.path(names[1]), "rb") as f:
            lines = f.read().split(CRLF)
        lines[40] = b"\x01\x02 this is no line of a listing"
        self.write("BAD.PRN", CRLF.join(lines))
        for listings in ([names[0], "BAD.PRN"], [names[0], "NONE.PRN"]):
            with self.subTest(listings=listings):
                self.logbook("add", *listings, status=2)
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 sorted(names + ["BAD.PRN"]))
        self.logbook("add", names[0])
        self.assertEqual(len(logbook_rows(self.path("logbook.db"))), 1)
        # The mode of any new file, not the temporary's 0600.
        mask = os.umask(0)
        os.umask(mask)
        self.assertEqual(os.stat(self.path("logbook.db")).st_mode & 0o777,
                         0o666 & ~mask)


class HitmapTest(LogbookCase):

    def assert_same_outputs(self, names):
        for arguments in HITMAP_RUNS:
            with self.subTest(arguments=arguments):
                files = self.hitmap(*arguments, "--report", "FILES.OUT",
                                    "--html", "files.html", *names)
                stored = self.hitmap(*arguments, "--report", "DB.OUT",
                                     "--html", "db.html", "--db", "logbook.db")
                self.assertEqual(stored.stdout, files.stdout)
                self.assertEqual(stored.stderr, files.stderr)
                self.assertEqual(self.read("DB.OUT"), self.read("FILES.OUT"))
                self.assertEqual(self.read("db.html"),
                                 self.read("files.html"))

    def test_the_week(self):
        names = self.copy_week()
        self.logbook("add", *names)
        self.assert_same_outputs(names)

    def test_the_week_without_a_night(self):
        names = self.copy_week()
        self.logbook("add", *names)
        self.logbook("forget", "NIGHT0617.PRN")
        names.remove("NIGHT0617.PRN")
        self.assertEqual(
            self.hitmap("--db", "logbook.db").stdout.decode().splitlines()[0],
            "6 listings, 1202 lines, 1171 hits; 6 of 7 nights covered,"
            " 06/14/91 to 06/20/91")
        self.assert_same_outputs(names)

    def test_a_listing_of_held_hits_covers_its_nights(self):
        names = self.copy_week()
        # One export of the nights of 06/14 and 06/16: every hit held
        # already, but the night between covered now, heard or not.
        with open(self.path("NIGHT0614.PRN"), "rb") as f:
            both = f.read()
        with open(self.path("NIGHT0616.PRN"), "rb") as f:
            both += f.read().split(CRLF, 1)[1]
        self.write("BOTH.PRN", both)
        self.logbook("add", "NIGHT0614.PRN", "NIGHT0616.PRN")
        done = self.logbook("add", "BOTH.PRN")
        self.assertEqual(done.stdout.decode().splitlines(),
                         ["1 listing, 416 hits: 0 new hits from 1 listing",
                          "3 nights covered, 06/14/91 to 06/16/91"])
        stored = self.hitmap("--db", "logbook.db", "--csv", "--nights")
        self.assertEqual(stored.stdout,
                         self.hitmap("--csv", "--nights", "BOTH.PRN").stdout)
        rows = stored.stdout.decode().splitlines()
        self.assertTrue(rows[0].endswith(",1991-06-14,1991-06-15,1991-06-16"))
        self.assertEqual({row.split(",")[-2] for row in rows[1:]}, {"0"})

    def test_a_month(self):
        rng = random.Random(6)
        names = []
        for night in range(30):
            names.append("N%02d.PRN" % (night + 1))
            self.write(names[-1], month_listing(night, rng))
        # In two runs, the second in an order of its own.
        self.logbook("add", *names[:12])
        self.logbook("add", *names[12:])
        self.assert_same_outputs(names)

    def test_an_empty_logbook_and_the_command_line(self):
        self.write("EMPTY.PRN", b"")
        self.logbook("add", "--db", "empty.db", "EMPTY.PRN")
        done = self.hitmap("--db", "empty.db")
        self.assertEqual(done.stdout.decode().splitlines()[0],
                         "0 listings, 0 lines, 0 hits; no nights")
        both = self.hitmap("--db", "empty.db", "X.PRN", status=2)
        self.assertIn(b"--db takes the listings from the logbook", both.stderr)
        self.hitmap("--station", "roof", "X.PRN", status=2)


@unittest.skipIf(CHROMIUM is None, "no chromium")
class PageTest(LogbookCase):
    """The page of a logbook whose week lacks the night of 06/17/91, as
    headless Chromium reads it."""

    def chromium(self, *arguments):
        return run_chromium(self.folder, self.path("profile"), *arguments)

    def test_the_night_without_data_is_drawn_apart(self):
        names = self.copy_week()
        names.remove("NIGHT0617.PRN")
        self.logbook("add", *names)
        self.hitmap("--db", "logbook.db", "--top", "12", "--html", "page.html")
        cells = MapCells()
        cells.feed(self.chromium("--dump-dom", "file://" +
                                 self.path("page.html")).decode("utf-8"))
        self.assertEqual(cells.columns["nights"][3],
                         ("Mon 06/17", "night of Mon 06/17/91: no data"))
        self.assertEqual(len(cells.cells["nights"]), 12 * 7)
        for i, (frequency, count, title) in enumerate(cells.cells["nights"]):
            if i % 7 == 3:
                self.assertIsNone(count, title)
                self.assertTrue(title.endswith(": no data"), title)
            else:
                self.assertIsNotNone(count, title)
        for _, title in cells.heads["nights"]:
            self.assertRegex(title, r", heard on [1-6] of 6 covered nights$")
        for row in cells.channels:
            self.assertRegex(row[2], r"^[1-6] of 6$")
        # The CSV of the same logbook leaves that night's cells empty.
        rows = self.hitmap("--db", "logbook.db", "--csv", "--nights",
                           "--top", "12").stdout.decode().splitlines()
        self.assertTrue(rows[0].endswith(",1991-06-16,1991-06-17,1991-06-18"
                                         ",1991-06-19,1991-06-20"), rows[0])
        for row in rows[1:]:
            self.assertEqual(row.split(",")[-4], "", row)


class StationLogbooks(LogbookCase):
    """Every logbook named through db(), so that the cases run on another
    back end given only another --db value: a subclass overrides db()."""

    def db(self, name="logbook.db"):
        """The --db value of the logbook `name`."""
        return name

    def two_stations(self):
        """The week: its first four nights heard at the roof, the last four
        in the car (06/17 at both, the car's a copy of its own)."""
        names = self.copy_week()
        shutil.copy(self.path(names[3]), self.path("CAR0617.PRN"))
        names.append("CAR0617.PRN")
        self.logbook("add", "--db", self.db(), "--station", "roof",
                     *names[:4])
        self.logbook("add", "--db", self.db(), "--station", "car",
                     *names[4:])
        return names


class StationTest(StationLogbooks):
    """Stations through the commands."""

    def test_the_station_of_an_import(self):
        names = self.copy_week()
        host = os.uname().nodename
        cases = [
            # (the imports as (station or None, listing), the stations that
            # list shows, one per listing)
            ([(None, names[0])], [host]),
            ([("roof", names[0]), (None, names[1])], ["roof", host]),
            # A logbook that holds the station of no name goes on with it.
            ([("", names[0]), (None, names[1]), ("roof", names[2])],
             ["-", "-", "roof"]),
        ]
        for imports, shown in cases:
            with self.subTest(imports=imports):
                self.remove_logbook()
                for station, listing in imports:
                    given = [] if station is None else ["--station", station]
                    self.logbook("add", "--db", self.db(), *given, listing)
                rows = self.logbook("list", "--db", self.db()).stdout
                listed = rows.decode().splitlines()[1:-1]
                self.assertEqual([row.split()[1] for row in listed], shown)
        self.logbook("add", "--station", "a", "--station", "b", names[0],
                     status=2)

    def test_stations_chosen(self):
        names = self.two_stations()
        db = ["--db", self.db()]
        roof, car = names[:4], names[4:]
        listed = self.logbook("list", *db, "--station", "car").stdout.decode()
        self.assertEqual(listed.splitlines()[-1],
                         "4 listings; 4 nights covered, 06/17/91 to 06/20/91")
        both = self.logbook("list", *db, "--station", "car", "--station",
                            "roof").stdout.decode()
        self.assertEqual(both.splitlines()[-1],
                         "8 listings; 7 nights covered, 06/14/91 to 06/20/91")
        for arguments, files in ((["--station", "roof"], roof),
                                 (["--station", "roof", "--station", "car"],
                                  roof + car),
                                 ([], roof + car)):
            with self.subTest(arguments=arguments):
                self.assertEqual(
                    self.hitmap(*db, "--csv", "--nights", *arguments).stdout,
                    self.hitmap("--csv", "--nights", *files).stdout)
        missing = self.logbook("news", *db, "--station", "boat", status=2)
        self.assertEqual(missing.stderr,
                         b"logbook: %s: no station 'boat'\n"
                         % self.db().encode())
        self.hitmap("--by-station", *names, status=2)
        self.hitmap(*db, "--by-station", "--report", "X.OUT", status=2)

    def test_by_station(self):
        names = self.two_stations()
        db = ["--db", self.db()]
        for arguments in ([], ["--top", "3", "--sort", "freq"]):
            with self.subTest(arguments=arguments):
                whole = self.hitmap(*db, *arguments).stdout.splitlines()
                split = self.hitmap(*db, "--by-station",
                                    *arguments).stdout.splitlines()
                # The figures line of both stations together.
                self.assertEqual(split[0], whole[0])
                self.assertEqual(split[1], b"Station  " + whole[1])
                # Each station's rows as that station alone has them, the
                # stations by name.
                rows = []
                for station in ("car", "roof"):
                    alone = self.hitmap(*db, "--station", station,
                                        *arguments).stdout.splitlines()
                    rows += [b"%-8s " % station.encode() + row
                             for row in alone[2:]]
                self.assertEqual(split[2:], rows)
        csv = self.hitmap(*db, "--by-station", "--csv", "--nights",
                          "--top", "2").stdout.decode().split("\r\n")
        self.assertTrue(csv[0].startswith("station,frequency_mhz,"))
        self.assertTrue(csv[0].endswith(",1991-06-14,1991-06-15,1991-06-16"
                                        ",1991-06-17,1991-06-18,1991-06-19"
                                        ",1991-06-20"), csv[0])
        self.assertEqual([row.split(",")[0] for row in csv[1:-1]],
                         ["car", "car", "roof", "roof"])
        # A night a station does not cover has no data in its rows.
        for row in csv[1:-1]:
            cells = row.split(",")[-7:]
            heard = cells[3:] if row.startswith("car") else cells[:4]
            self.assertEqual([c for c in cells if c == ""], [""] * 3, row)
            self.assertNotIn("", heard, row)

    def test_news_of_stations(self):
        self.two_stations()
        db = ["--db", self.db()]
        whole = self.logbook("news", *db, "--nights", "2", status=1)
        car = self.logbook("news", *db, "--station", "car", "--nights", "2",
                           status=1)
        roof = self.logbook("news", *db, "--station", "roof", "--nights",
                            "1", status=1)
        split = self.logbook("news", *db, "--by-station", "--nights", "2",
                             status=1).stdout.decode()
        self.assertNotEqual(car.stdout, whole.stdout)
        self.assertEqual(split, "station car: " + car.stdout.decode() +
                         "station roof: " + self.logbook(
                             "news", *db, "--station", "roof", "--nights",
                             "2", status=1).stdout.decode())
        self.assertTrue(roof.stdout.startswith(b"the last 1 night of 4"))
        csv = self.logbook("news", *db, "--by-station", "--nights", "2",
                           "--csv", status=1).stdout.decode().split("\r\n")
        self.assertEqual(csv[0], "station,news,frequency_mhz,first_heard,"
                         "last_heard,hits,nights,mode,description")
        self.assertEqual(len(csv) - 2, len(split.splitlines()) - 2)


class MergeTest(StationLogbooks):
    """logbook merge through processes."""

    def club(self):
        """Two logbooks of the week: a.db the roof's first five nights,
        b.db the car's last three and the roof's 06/17 to 06/20 (two of
        them held by a.db too)."""
        names = self.copy_week()
        shutil.copy(self.path(names[4]), self.path("CAR0618.PRN"))
        self.logbook("add", "--db", self.db("a.db"), "--station", "roof",
                     *names[:5])
        self.logbook("add", "--db", self.db("b.db"), "--station", "car",
                     "CAR0618.PRN", *names[5:])
        self.logbook("add", "--db", self.db("b.db"), "--station", "roof",
                     *names[3:])
        return names

    def shown(self, db):
        """What hitmap shows of a logbook, station by station."""
        return self.hitmap("--db", db, "--by-station", "--csv", "--nights",
                           "--sort", "freq").stdout

    def test_both_ways_and_again(self):
        names = self.club()
        self.logbook("add", "--db", self.db("all.db"), "--station", "roof",
                     *names)
        self.logbook("add", "--db", self.db("all.db"), "--station", "car",
                     "CAR0618.PRN", *names[5:])
        a = "5 listings, 990 hits"
        b = "7 listings, 1338 hits"
        for into, first, then, brought in (
                ("ab.db", "a.db", "b.db", (b, "948 new hits, 5 new")),
                ("ba.db", "b.db", "a.db", (a, "600 new hits, 3 new"))):
            with self.subTest(into=into):
                db = self.db(into)
                self.logbook("merge", "--db", db, self.db(first))
                done = self.logbook("merge", "--db", db, self.db(then))
                self.assertEqual(done.stdout.decode().splitlines(),
                                 ["%s: %s: %s listings" % ((then,) + brought),
                                  "7 nights covered, 06/14/91 to 06/20/91"])
                self.assertEqual(self.shown(db), self.shown(self.db("all.db")))
                listed = self.logbook("list", "--db", db).stdout
                for other, held in ((first, a if first == "a.db" else b),
                                    (then, a if then == "a.db" else b)):
                    again = self.logbook("merge", "--db", db, self.db(other))
                    self.assertEqual(again.stdout.decode().splitlines()[0],
                                     "%s: %s: 0 new hits, 0 new listings"
                                     % (other, held))
                self.assertEqual(self.logbook("list", "--db", db).stdout,
                                 listed)

    def test_into_a_new_logbook(self):
        self.club()
        self.logbook("merge", "--db", self.db("new.db"), self.db("a.db"))
        self.assertEqual(self.shown(self.db("new.db")),
                         self.shown(self.db("a.db")))

    def test_the_logbook_itself_and_refusals(self):
        """The file rules of an SQLite logbook."""
        self.club()
        rows = logbook_rows(self.path("a.db"))
        os.symlink("a.db", self.path("link.db"))
        os.link(self.path("a.db"), self.path("hard.db"))
        for other in ("a.db", "link.db", "hard.db"):
            with self.subTest(other=other):
                done = self.logbook("merge", "--db", "a.db", other)
                self.assertEqual(done.stdout, b"%s: the logbook itself;"
                                 b" nothing to merge\n" % other.encode())
        shutil.copy(self.path("b.db"), self.path("newer.db"))
        with sqlite3.connect(self.path("newer.db")) as db:
            db.execute("PRAGMA user_version = 2")
        os.symlink("b.db", self.path("theirs.db"))
        os.lchown(self.path("theirs.db"), 1001, 1001)
        self.write("NOTE.db", b"not a database, but long enough to be one"
                   b" if it were" * 4)
        for other, message in (
                ("newer.db", "newer.db: made by a newer logbook (schema"
                 " version 2; this one knows versions up to 1)"),
                ("none.db", "none.db: No such file or directory"),
                ("theirs.db", "theirs.db: Permission denied"),
                ("NOTE.db", "NOTE.db: file is not a database")):
            with self.subTest(other=other):
                done = self.logbook("merge", "--db", "a.db", other, status=2)
                self.assertEqual(done.stderr.decode(),
                                 "logbook: %s\n" % message)
        for arguments in (["merge"], ["merge", "b.db", "c.db"],
                          ["merge", "--station", "roof", "b.db"]):
            self.logbook(*arguments, status=2)
        self.assertEqual(logbook_rows(self.path("a.db")), rows)


@unittest.skipIf(CHROMIUM is None, "no chromium")
class StationPageTest(StationLogbooks):
    """The page of two stations as headless Chromium reads it."""

    def dom(self, page, *arguments):
        self.hitmap("--db", self.db(), "--top", "8", "--html", page,
                    *arguments)
        cells = MapCells()
        cells.feed(run_chromium(self.folder, self.path("profile"),
                                "--dump-dom", "file://" +
                                self.path(page)).decode("utf-8"))
        return cells

    def test_each_station_has_a_row_of_maps(self):
        self.two_stations()
        page = self.dom("page.html", "--by-station")
        self.assertEqual(sorted(t for t in page.cells if t != "channels"),
                         ["hours-1", "hours-2", "nights-1", "nights-2"])
        for number, station in ((1, "car"), (2, "roof")):
            alone = self.dom(station + ".html", "--station", station)
            for kind in ("hours", "nights"):
                shown = "%s-%d" % (kind, number)
                self.assertEqual(page.cells[shown], alone.cells[kind])
                self.assertEqual(page.columns[shown], alone.columns[kind])
            # The channel table: the station first, then its channels.
            rows = [row for row in page.channels if row[0] == station]
            self.assertEqual([row[1:] for row in rows], alone.channels)
        # The car's nights start with 06/17, the roof's end with it.
        self.assertEqual(page.columns["nights-1"][0][0], "Mon 06/17")
        self.assertEqual(page.columns["nights-2"][-1][0], "Mon 06/17")
        html = self.read("page.html").decode()
        self.assertTrue('<section class="station" id="station-1"'
                        ' data-station="car">' in html)
        self.assertTrue('<p id="figures">%s</p>' % self.hitmap(
            "--db", self.db()).stdout.decode().splitlines()[0] in html)


class NewsTest(LogbookCase):

    def test_exit_statuses(self):
        names = self.copy_week()
        self.logbook("add", *names)
        found = self.logbook("news", "--nights", "2", status=1)
        lines = found.stdout.decode().splitlines()
        self.assertEqual(lines[0], "the last 2 nights of 7 covered, 06/19/91 to"
                         " 06/20/91: 1 new channel, 2 gone quiet")
        self.assertTrue(lines[1].startswith("new   406.02500  first 06/21/91"))
        csv = self.logbook("news", "--nights", "2", "--csv", status=1)
        self.assertEqual(len(csv.stdout.split(b"\r\n")), 5)
        self.write("exclude.aor", b"406.025\r\n128.825\r\n155.775\r\n")
        nothing = self.logbook("news", "--nights", "2", "--exclude",
                               "exclude.aor")
        self.assertEqual(nothing.stdout, b"")
        trouble = self.logbook("news", "--db", "none.db", status=2)
        self.assertEqual(trouble.stderr,
                         b"logbook: none.db: No such file or directory\n")
        self.logbook("news", "--exclude", "none.aor", status=2)
        self.logbook("news", "--nights", "0", status=2)
        self.logbook("news", "--skip-bad", status=2)


class FileRulesTest(LogbookCase):

    def test_a_newer_logbook_is_refused(self):
        names = self.copy_week()
        self.logbook("add", names[0])
        with sqlite3.connect(self.path("logbook.db")) as db:
            db.execute("PRAGMA user_version = 2")
        message = (b"logbook.db: made by a newer logbook (schema version 2;"
                   b" this one knows versions up to 1)\n")
        for program, arguments in ((LOGBOOK, ["add", names[1]]),
                                   (LOGBOOK, ["list"]),
                                   (HITMAP, ["--db", "logbook.db"])):
            done = self.run_ok(program, arguments=arguments, status=2)
            self.assertEqual(done.stderr, os.path.basename(program).encode() +
                             b": " + message)

    def test_the_logbook_is_never_a_listing_it_reads(self):
        names = self.copy_week()
        with open(self.path(names[0]), "rb") as f:
            listing = f.read()
        os.symlink(names[0], self.path("link.db"))
        for db in (names[0], names[0].lower(), "link.db"):
            with self.subTest(db=db):
                done = self.logbook("add", "--db", db, names[0], status=2)
                self.assertEqual(done.stderr, b"logbook: output %s is the same"
                                 b" file as input %s\n" % (db.encode(),
                                                           names[0].encode()))
                self.assertEqual(self.read(names[0]), listing)

    def test_a_strangers_link_is_not_followed(self):
        names = self.copy_week()
        self.logbook("add", "--db", "mine.db", names[0])
        os.symlink("mine.db", self.path("link.db"))
        os.lchown(self.path("link.db"), 1001, 1001)
        for program, arguments in ((LOGBOOK, ["add", "--db", "link.db",
                                              names[1]]),
                                   (LOGBOOK, ["list", "--db", "link.db"]),
                                   (HITMAP, ["--db", "link.db"])):
            done = self.run_ok(program, arguments=arguments, status=2)
            self.assertEqual(done.stderr, os.path.basename(program).encode() +
                             b": link.db: Permission denied\n")
        self.assertEqual(len(logbook_rows(self.path("mine.db"))), 1)
        # The user's own link is followed.
        os.lchown(self.path("link.db"), 0, 0)
        self.logbook("add", "--db", "link.db", names[1])
        self.assertEqual(len(logbook_rows(self.path("mine.db"))), 2)

    def test_a_file_size_limit(self):
        names = self.copy_week()
        self.logbook("add", *names[:2])
        before = logbook_rows(self.path("logbook.db"))
        limit = 12288

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        done = subprocess.run([LOGBOOK, "add", *names[2:]], cwd=self.folder,
                              capture_output=True, timeout=TIMEOUT,
                              preexec_fn=limited, check=False)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(done.stderr, (
            b"logbook: logbook.db: File too large\n",
            b"logbook: logbook.db: write failed: the disk is full or the file"
            b" too large\n"))
        self.assertEqual(integrity(self.path("logbook.db")), "ok")
        self.assertEqual(logbook_rows(self.path("logbook.db")), before)
        self.logbook("add", *names[2:])
        self.assertEqual(len(logbook_rows(self.path("logbook.db"))), 7)


class ConcurrencyTest(LogbookCase):

    def test_two_imports_and_a_reader_at_once(self):
        rng = random.Random(9)
        names = []
        for night in range(20):
            names.append("N%02d.PRN" % (night + 1))
            self.write(names[-1], month_listing(night, rng))
        self.logbook("add", "--station", "", names[0])
        imports = [subprocess.Popen([LOGBOOK, "add", "--station", station,
                                     *names], cwd=self.folder,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
                   for station in ("", "roof")]
        readings = 0
        while any(run.poll() is None for run in imports) or readings < 3:
            reader = self.hitmap("--db", "logbook.db", "--csv")
            self.assertTrue(reader.stdout.startswith(b"frequency_mhz,"))
            readings += 1
        for run in imports:
            out, err = run.communicate(timeout=TIMEOUT)
            self.assertEqual(run.returncode, 0, err)
        rows = logbook_rows(self.path("logbook.db"))
        self.assertEqual(len(rows), 40)
        self.assertEqual(integrity(self.path("logbook.db")), "ok")
        roof = self.hitmap("--db", "logbook.db", "--station", "roof")
        self.assertEqual(roof.stdout, self.hitmap(*names).stdout)


    def test_two_first_imports_at_once_both_land(self):
        rng = random.Random(4)
        names = []
        for night in range(12):
            names.append("N%02d.PRN" % (night + 1))
            self.write(names[-1], month_listing(night, rng))
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                self.remove_logbook()
                imports = [subprocess.Popen(
                    [LOGBOOK, "add", "--station", station, *names],
                    cwd=self.folder, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE) for station in ("", "roof")]
                for run in imports:
                    out, err = run.communicate(timeout=TIMEOUT)
                    self.assertEqual(run.returncode, 0, err)
                self.assertEqual(len(logbook_rows(self.path("logbook.db"))),
                                 2 * len(names))
                self.assertEqual(integrity(self.path("logbook.db")), "ok")
                self.assertEqual([n for n in os.listdir(self.folder)
                                  if "$$$" in n], [])

    def test_a_signal_while_it_waits_ends_the_run(self):
        names = self.copy_week()
        self.logbook("add", names[0])
        before = logbook_rows(self.path("logbook.db"))
        # Another writer holds the logbook: the import waits for it.
        holder = sqlite3.connect(self.path("logbook.db"),
                                 isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        for sent in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sent):
                waiting = subprocess.Popen([LOGBOOK, "add", *names[1:]],
                                           cwd=self.folder,
                                           stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                # It opens the logbook, then waits.
                process_case.poll(lambda: has_open(waiting.pid,
                                                   "logbook.db-wal"), TIMEOUT)
                waiting.send_signal(sent)
                out, err = waiting.communicate(timeout=TIMEOUT)
                self.assertEqual(waiting.returncode, 128 + sent, err)
                self.assertEqual(out, b"")
        holder.execute("ROLLBACK")
        holder.close()
        self.assertEqual(logbook_rows(self.path("logbook.db")), before)
        self.assertEqual(integrity(self.path("logbook.db")), "ok")


@unittest.skipUnless(FAULT_LIBRARY, "no fault library")
class CrashTest(LogbookCase):
    CALLS = "write,pwrite,pwrite64,fsync,open,open64,close,unlink"

    def run_with_fault(self, names, at, action, command=("add",)):
        env = dict(os.environ, LD_PRELOAD=FAULT_LIBRARY,
                   FAULT_CALLS=self.CALLS, FAULT_AT=str(at),
                   FAULT_ACTION=action,
                   FAULT_COUNT_FILE=self.path("count"))
        return subprocess.run([LOGBOOK, *command, *names], cwd=self.folder,
                              env=env, capture_output=True, timeout=TIMEOUT,
                              check=False)

    def test_a_merge_stopped_at_any_point_leaves_the_logbook_whole(self):
        names = self.copy_week()
        self.logbook("add", "--station", "roof", *names[:4])
        self.logbook("add", "--db", "other.db", "--station", "car",
                     *names[2:])
        shutil.copy(self.path("logbook.db"), self.path("before.db"))
        before = logbook_rows(self.path("before.db"))
        self.run_with_fault(["other.db"], 0, "kill", ("merge",))
        with open(self.path("count")) as f:
            calls = int(f.read())
        after = logbook_rows(self.path("logbook.db"))
        self.assertEqual(len(after), 9)
        self.assertGreater(calls, 20)
        points = sorted(set(range(1, calls + 1, max(1, calls // 30))) |
                        {calls})
        for action in ("kill", "fail"):
            for at in points:
                with self.subTest(action=action, at=at):
                    self.remove_logbook()
                    shutil.copy(self.path("before.db"),
                                self.path("logbook.db"))
                    done = self.run_with_fault(["other.db"], at, action,
                                               ("merge",))
                    self.assertEqual(integrity(self.path("logbook.db")), "ok")
                    rows = logbook_rows(self.path("logbook.db"))
                    self.assertIn(rows, (before, after))
                    if done.returncode == 0:
                        self.assertEqual(rows, after)
                    self.logbook("merge", "other.db")
                    self.assertEqual(logbook_rows(self.path("logbook.db")),
                                     after)

    def test_a_run_stopped_at_any_point_leaves_the_logbook_whole(self):
        names = self.copy_week()
        self.logbook("add", *names[:3])
        shutil.copy(self.path("logbook.db"), self.path("before.db"))
        before = logbook_rows(self.path("before.db"))
        self.run_with_fault(names[3:], 0, "kill")
        with open(self.path("count")) as f:
            calls = int(f.read())
        after = logbook_rows(self.path("logbook.db"))
        self.assertEqual(len(after), 7)
        self.assertGreater(calls, 20)
        points = sorted(set(range(1, calls + 1, max(1, calls // 40))) |
                        {calls})
        for action in ("kill", "fail"):
            for at in points:
                with self.subTest(action=action, at=at):
                    self.remove_logbook()
                    shutil.copy(self.path("before.db"),
                                self.path("logbook.db"))
                    done = self.run_with_fault(names[3:], at, action)
                    if action == "kill":
                        self.assertIn(done.returncode, (0, -signal.SIGKILL))
                    self.assertEqual(integrity(self.path("logbook.db")), "ok")
                    rows = logbook_rows(self.path("logbook.db"))
                    if done.returncode == 0:
                        self.assertEqual(rows, after)
                    else:
                        self.assertIn(rows, (before, after))
                    if action == "fail" and done.returncode != 0:
                        self.assertEqual(done.returncode, 2)
                        self.assertTrue(done.stderr.startswith(b"logbook: "),
                                        done.stderr)
                    # The next run completes the import.
                    self.logbook("add", *names[3:])
                    self.assertEqual(logbook_rows(self.path("logbook.db")),
                                     after)

    def test_a_first_import_stopped_at_any_point_leaves_none_or_all(self):
        names = self.copy_week()
        self.run_with_fault(names, 0, "kill")
        with open(self.path("count")) as f:
            calls = int(f.read())
        whole = logbook_rows(self.path("logbook.db"))
        self.assertEqual(len(whole), 7)
        points = sorted(set(range(1, calls + 1, max(1, calls // 30))) |
                        {calls})
        for action in ("kill", "fail"):
            for at in points:
                with self.subTest(action=action, at=at):
                    self.remove_logbook()
                    self.run_with_fault(names, at, action)
                    if os.path.exists(self.path("logbook.db")):
                        self.assertEqual(
                            integrity(self.path("logbook.db")), "ok")
                        self.assertEqual(
                            logbook_rows(self.path("logbook.db")), whole)
                    # The next run clears what a killed one left.
                    self.logbook("add", *names)
                    self.assertEqual(logbook_rows(self.path("logbook.db")),
                                     whole)
                    self.assertEqual(
                        [n for n in os.listdir(self.folder) if "$$$" in n],
                        [])

# The server cases: a throw-away cluster of this run (tests/pg_cluster.py),
# started by the first case that needs it and stopped at the end; each
# case has databases of its own.
SERVER = pg_cluster.server_bin() is not None
CLUSTER = None
DATABASES = itertools.count(1)


def cluster():
    global CLUSTER
    if CLUSTER is None:
        CLUSTER = pg_cluster.Cluster().start()
    return CLUSTER


def psql(conninfo, sql):
    """The rows of `sql` on the server, as psql prints them unaligned."""
    return subprocess.run(["psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1",
                           conninfo, "-c", sql], capture_output=True,
                          check=True, text=True,
                          stdin=subprocess.DEVNULL).stdout


class ServerLogbooks:
    """Mixed in before a case class of logbooks named through db(): its
    logbooks on the server, one database each."""

    def db(self, name="logbook.db"):
        databases = self.__dict__.setdefault("databases", {})
        if name not in databases:
            databases[name] = cluster().create_database(
                "case%d" % next(DATABASES))
        return databases[name]

    def remove_logbook(self):
        for conninfo in self.__dict__.get("databases", {}).values():
            psql(conninfo, "DROP TABLE IF EXISTS logbook_hit,"
                 " logbook_listing, logbook_station, logbook_version")


@unittest.skipUnless(SERVER, "no PostgreSQL server programs")
class ServerStationTest(ServerLogbooks, StationTest):
    """The station cases on a logbook on the server."""


@unittest.skipUnless(SERVER, "no PostgreSQL server programs")
class ServerStationPageTest(ServerLogbooks, StationPageTest):
    """The page of two stations from a logbook on the server."""


def same_hit_listings():
    """Listings that try the same-hit rule: a hit twice in one listing, an
    untimed hit, a later export repeating earlier lines."""
    def line(number, frequency, time=b"23:00:00", date=b"06/14/91",
             description=b"REPEATER"):
        return export_line(number, frequency, b"N", description, date, time)
    untimed = line(9, b"155.00000", b"  :  :  ")
    first = [line(1, b"146.94000"), line(1, b"146.94000"), untimed,
             line(2, b"460.25000", b"23:30:00")]
    later = first + [untimed, untimed, line(3, b"151.10000", b"01:00:00",
                                            b"06/15/91")]
    other = [untimed, line(4, b"453.13750", b"22:00:00", b"06/16/91",
                           b"TAXI\x82")]
    return {"FIRST.PRN": listing_file(first), "LATER.PRN": listing_file(later),
            "OTHER.PRN": listing_file(other), "COPY.PRN": listing_file(first)}


class BackEndTest(LogbookCase):
    """The same commands on a logbook file and on a logbook on the server
    give the same output and exit status, step by step."""

    HITMAP = [["hitmap", *run] for run in HITMAP_RUNS]
    NEWS = [["news"], ["news", "--nights", "2", "--csv"],
            ["news", "--by-station", "--nights", "3"]]
    CASES = {
        "the week in overlapping parts": [
            ["add", "W0", "W1", "W2"], ["add", "W1", "W2", "W3", "W4"],
            ["add", "--station", "car", "W3", "W4", "W5", "W6"],
            ["add", "W0", "W1", "W2", "W3", "W4", "W5", "W6"],
            ["list"], ["list", "--station", "car"], *NEWS, *HITMAP,
            ["hitmap", "--by-station", "--csv"],
            ["hitmap", "--csv", "--nights", "--jobs", "1"],
            ["hitmap", "--station", "car", "--hours", "20-23"],
            ["forget", "--before", "06/17/91"], ["list"],
            ["forget", "--station", "car", "W5"], ["list"], *HITMAP],
        "the same-hit rule": [
            ["add", "FIRST.PRN"], ["add", "LATER.PRN"], ["add", "COPY.PRN"],
            ["add", "OTHER.PRN"], ["list"], *HITMAP, *NEWS,
            # What stays is counted again when more comes.
            ["forget", "FIRST.PRN"], ["add", "COPY.PRN"], ["list"],
            ["forget", "LATER.PRN"], ["add", "COPY.PRN"], ["list"], *HITMAP,
            ["forget", "COPY.PRN", "OTHER.PRN"], ["list"]],
        "a month with untimed hits": [
            ["add", *("M%02d" % n for n in range(10))],
            ["add", "--station", "roof", *("M%02d" % n for n in range(5, 12))],
            ["list"], *HITMAP, *NEWS,
            ["hitmap", "--by-station", "--step", "25", "--sort", "freq"]],
        "merges": [
            # The hit that a forgotten listing held comes back with the
            # other's same listing.
            ["add", "OTHER.PRN"], ["add", "FIRST.PRN"],
            ["forget", "OTHER.PRN"], ["merge", "first.db"], ["list"],
            *HITMAP,
            ["merge", "a.db"], ["merge", "b.db"], ["merge", "a.db"],
            ["merge", "b.db"], ["list"], *HITMAP, *NEWS,
            ["hitmap", "--by-station", "--csv", "--nights"]],
        "refusals and bad listings": [
            ["list"], ["hitmap"], ["add", "BAD.PRN"], ["list"],
            ["add", "W0", "BAD.PRN"], ["add", "--skip-bad", "W0", "BAD.PRN"],
            ["list", "--station", "boat"], ["news", "--station", "boat"],
            ["forget", "NOSUCH.PRN"], ["forget", "W0", "W0"], ["list"]],
    }

    def write_listings(self):
        names = self.copy_week()
        for number, name in enumerate(names):
            os.rename(self.path(name), self.path("W%d" % number))
        rng = random.Random(25)
        for night in range(12):
            self.write("M%02d" % night, month_listing(night, rng))
        for name, data in same_hit_listings().items():
            self.write(name, data)
        self.write("BAD.PRN", listing_file([export_line(1, b"146.94000"),
                                            b"a line with no frequency"]))
        # Logbook files to merge.
        for db, station, names in (
                ("first.db", None, ["FIRST.PRN"]),
                ("a.db", "roof", ["W0", "W1", "W2", "W3"]),
                ("b.db", "car", ["W2", "W3", "W4", "W5", "W6"]),
                ("b.db", "roof", ["W3", "W4"])):
            given = ["--station", station] if station else []
            self.logbook("add", "--db", db, *given, *names)

    def run_step(self, step, db):
        program = HITMAP if step[0] == "hitmap" else LOGBOOK
        arguments = (["--db", db, *step[1:]] if program == HITMAP else
                     [step[0], "--db", db, *step[1:]])
        done = self.run_program(program, arguments=arguments)
        return done.returncode, done.stdout

    @unittest.skipUnless(SERVER, "no PostgreSQL server programs")
    def test_each_step_alike(self):
        self.write_listings()
        server = ServerLogbooks()
        for case, steps in self.CASES.items():
            with self.subTest(case=case):
                self.remove_logbook()
                server.remove_logbook()
                for step in steps:
                    self.assertEqual(self.run_step(step, server.db()),
                                     self.run_step(step, "logbook.db"),
                                     "%s: %s" % (case, step))


@unittest.skipUnless(SERVER, "no PostgreSQL server programs")
class ServerTest(ServerLogbooks, LogbookCase):
    """What only a server has: its failures, its refusals and runs at
    once."""

    def month(self, count):
        rng = random.Random(count)
        names = []
        for night in range(count):
            names.append("N%02d.PRN" % night)
            self.write(names[-1], month_listing(night, rng))
        return names

    def hits(self, where=""):
        return int(psql(self.db(), "SELECT count(*) FROM logbook_hit " +
                        where))

    def test_connection_failures_and_refusals(self):
        nowhere = "host=%s dbname=x" % self.path("none")
        done = self.logbook("list", "--db", nowhere, status=2)
        self.assertRegex(done.stderr.decode(), r"\Alogbook: %s: cannot "
                         r"connect: [^\n]+\n\Z" % re.escape(nowhere))
        self.assertEqual(done.stdout, b"")
        for db in ("postgresql://scan:s3cret@localhost/club",
                   self.db() + " password=s3cret"):
            with self.subTest(db=db):
                done = self.hitmap("--db", db, status=2)
                self.assertEqual(done.stderr, (
                    b"hitmap: --db: the connection string carries a password;"
                    b" give it through a password file (PGPASSFILE) or a"
                    b" service (PGSERVICE) instead\n"))
        self.logbook("list", "--db", self.db(), status=2)  # no logbook yet
        self.copy_week()
        self.logbook("add", "--db", self.db(), "NIGHT0614.PRN")
        psql(self.db(), "UPDATE logbook_version SET version = 2")
        for command in (["list"], ["add", "NIGHT0615.PRN"]):
            done = self.logbook(command[0], "--db", self.db(), *command[1:],
                                status=2)
            self.assertEqual(done.stderr, b"logbook: %s: made by a newer "
                             b"logbook (schema version 2; this one knows "
                             b"versions up to 1)\n" % self.db().encode())

    def others(self):
        """The server's other sessions of this database."""
        return int(psql(self.db(), "SELECT count(*) FROM pg_stat_activity"
                        " WHERE datname = current_database()"
                        " AND pid <> pg_backend_pid()"))

    def test_a_killed_import_leaves_the_server_as_it_was(self):
        names = self.month(12)
        self.logbook("add", "--db", self.db(), *names[:2])
        before = self.logbook("list", "--db", self.db()).stdout
        held = self.hits()
        # Killed at random points, and once with every hit sent, waiting
        # for the numbers' lock that a session of psql holds.
        rng = random.Random(7)
        for wait in [rng.uniform(0.005, 0.05) for _ in range(4)] + [None]:
            with self.subTest(wait=wait):
                holder = None
                if wait is None:
                    holder = subprocess.Popen(
                        ["psql", "-X", "-q", self.db()],
                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
                    holder.stdin.write(b"SELECT pg_advisory_lock(%d, 0);\n"
                                       % 0x5345)
                    holder.stdin.flush()
                    process_case.poll(lambda: self.others() == 1, TIMEOUT)
                run = subprocess.Popen([LOGBOOK, "add", "--db", self.db(),
                                        *names], cwd=self.folder,
                                       stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
                if wait is None:
                    process_case.poll(lambda: psql(self.db(), (
                        "SELECT count(*) FROM pg_stat_activity WHERE"
                        " wait_event_type = 'Lock' AND datname ="
                        " current_database()")).strip() == "1", TIMEOUT)
                else:
                    time.sleep(wait)
                run.kill()
                run.wait()
                if holder is not None:
                    holder.stdin.close()
                    holder.wait()
                # The server ends the transaction of a connection gone.
                process_case.poll(lambda: self.others() == 0, TIMEOUT)
                self.assertEqual(self.hits(), held)
                self.assertEqual(
                    self.logbook("list", "--db", self.db()).stdout, before)
        self.logbook("add", "--db", self.db(), *names)
        self.assertEqual(self.hits(), 12 * 400)

    def test_a_signal_ends_a_wait_on_the_server(self):
        names = self.month(3)
        self.logbook("add", "--db", self.db(), "--station", "roof", names[0])
        before = self.logbook("list", "--db", self.db()).stdout
        held = self.hits()
        add = [LOGBOOK, "add", "--db", self.db(), "--station", "roof",
               *names[1:]]
        station = ("SELECT pg_advisory_xact_lock(%d, id) FROM"
                   " logbook_station" % 0x5344)
        # What a session of psql holds in an open transaction, and the run
        # that waits for it until the signal.
        cases = [(station, add, signal.SIGTERM),
                 (station, add, signal.SIGINT),
                 ("LOCK TABLE logbook_hit", [HITMAP, "--db", self.db()],
                  signal.SIGTERM)]
        for sql, command, sent in cases:
            with self.subTest(sql=sql, program=command[0], signal=sent):
                holder = subprocess.Popen(
                    ["psql", "-X", "-q", self.db()], stdin=subprocess.PIPE,
                    stdout=subprocess.DEVNULL)
                holder.stdin.write(b"BEGIN; %s;\n" % sql.encode())
                holder.stdin.flush()
                process_case.poll(lambda: psql(self.db(), (
                    "SELECT state FROM pg_stat_activity WHERE datname ="
                    " current_database() AND pid <> pg_backend_pid()"
                )).strip() == "idle in transaction", TIMEOUT)
                run = subprocess.Popen(command, cwd=self.folder,
                                       stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
                process_case.poll(lambda: psql(self.db(), (
                    "SELECT count(*) FROM pg_stat_activity WHERE"
                    " wait_event_type = 'Lock' AND datname ="
                    " current_database()")).strip() == "1", TIMEOUT)
                run.send_signal(sent)
                out, err = run.communicate(timeout=TIMEOUT)
                self.assertEqual(run.returncode, 128 + sent, err)
                self.assertEqual(out, b"")
                # Its sessions are gone, their transactions with them.
                process_case.poll(lambda: self.others() == 1, TIMEOUT)
                holder.stdin.close()
                holder.wait()
                self.assertEqual(self.hits(), held)
                self.assertEqual(
                    self.logbook("list", "--db", self.db()).stdout, before)

    def test_a_logbook_of_several_parts(self):
        self.write("A.PRN", listing_file([export_line(1, b"146.94000")]))
        self.logbook("add", "--db", self.db(), "A.PRN")
        # Hits enough for two parts side by side (4096 pages of the table).
        psql(self.db(), "INSERT INTO logbook_hit SELECT h.listing, h.line + g,"
             " h.station, 146940000 + g % 500 * 12500, 677026800 + g * 7,"
             " h.mode, h.description, h.date, h.squelch, g"
             " FROM logbook_hit AS h, generate_series(1, 400000) AS g")
        outputs = [self.hitmap("--db", self.db(), "--csv", *jobs).stdout
                   for jobs in ([], ["--jobs", "1"], ["--jobs", "3"])]
        self.assertEqual(outputs[1:], outputs[:1] * 2)

        def grouping():
            return int(psql(self.db(), "SELECT count(*) FROM"
                            " pg_stat_activity WHERE state = 'active' AND"
                            " query LIKE 'SELECT grouping%'"))
        # A signal while the parts are grouped cancels them all on the
        # server.  Tried again should a run end before it is seen grouping.
        log = os.path.join(cluster().folder, "server.log")

        def cancelled():
            with open(log, encoding="utf-8", errors="replace") as f:
                return f.read().count("canceling statement due to user")
        before = cancelled()
        for _ in range(5):
            run = subprocess.Popen([HITMAP, "--db", self.db(), "--csv"],
                                   stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
            process_case.poll(lambda: run.poll() is not None or
                              grouping() >= 2, TIMEOUT, interval=0.005)
            run.send_signal(signal.SIGTERM)
            out, err = run.communicate(timeout=TIMEOUT)
            if run.returncode != 0:
                break
        self.assertEqual(run.returncode, 128 + signal.SIGTERM, err)
        process_case.poll(lambda: self.others() == 0, TIMEOUT)
        self.assertEqual(self.others(), 0)
        self.assertGreaterEqual(cancelled() - before, 2)

    def test_runs_at_once_store_each_hit_once(self):
        names = self.month(6)
        # Two runs for each of four stations, each run all the listings.
        stations = ["a", "a", "b", "b", "c", "c", "d", "d"]
        runs = [subprocess.Popen([LOGBOOK, "add", "--db", self.db(),
                                  "--station", station, *names],
                                 cwd=self.folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
                for station in stations]
        outputs = [run.communicate(timeout=TIMEOUT) for run in runs]
        self.assertEqual([run.returncode for run in runs], [0] * 8, outputs)
        for station in "abcd":
            self.assertEqual(self.hits(
                "JOIN logbook_station AS s ON s.id = station"
                " WHERE s.name = '%s'" % station), 6 * 400)
            listed = self.logbook("list", "--db", self.db(), "--station",
                                  station).stdout.decode().splitlines()
            self.assertEqual(listed[-1], "6 listings; 6 nights covered,"
                             " 06/01/91 to 06/06/91", listed)
        # One run of each station brought all, the other nothing.
        brought = sorted(out.decode().splitlines()[-2] for out, _ in outputs)
        self.assertEqual(brought, ["6 listings, 2400 hits: 0 new hits from 0"
                                   " listings"] * 4 + [
            "6 listings, 2400 hits: 2400 new hits from 6 listings"] * 4)
        numbers = psql(self.db(), "SELECT number FROM logbook_listing"
                       " ORDER BY number").split()
        self.assertEqual(numbers, [str(n) for n in range(1, 25)])


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "HITMAP", "LOGBOOK")
