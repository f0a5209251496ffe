#!/usr/bin/env python3
"""hitmap and logbook on any number of threads: every output the same, byte
for byte, with --jobs 1, 2, 3 and 15 and without --jobs.

Usage: test_tool_jobs.py LOGTALLY CHANLOAD BANKLIST HITMAP BANKLOAD LOGBOOK

The listings share frequencies that first come up in different ones, hold
latest hits of the same moment in different listings, untimed hits, nights
out of order and a listing named twice; some are large enough to be read
while later ones are done.
"""

import os

import process_case
from export_listing import export_line, listing
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""
BANKLOAD = ""
LOGBOOK = ""

JOBS = [["--jobs", "1"], ["--jobs", "2"], ["--jobs", "3"], ["--jobs", "15"],
        []]
LISTINGS = 40


def night_listing(number):
    """The listing of the `number`-th night: a few channels of every night,
    one that comes up only from night 7 on, a tie at 23:00:00 between
    nights that give the same date, untimed hits; every fifth one large."""
    night = 1 + number % 28  # nights repeat and run out of order
    date = b"02/%02d/91" % night
    lines = []
    count = 3000 if number % 5 == 0 else 40
    for n in range(count):
        frequency = b"%d.%05d" % (140 + n % 9, n % 4 * 125)
        lines.append(export_line(n + 1, frequency, b"NAWF"[n % 4:n % 4 + 1],
                                 b"N%d LINE %d" % (number, n), date,
                                 b"%02d:%02d:%02d" % (20 + n % 4, n % 60,
                                                      n % 59)))
    if number >= 7:
        lines.append(export_line(900, b"406.025", b"N", b"FIRST IN %d" % number,
                                 date, b"21:00"))
    # The same moment in every listing of the date: the one read last shows.
    lines.append(export_line(901, b"146.52", b"A", b"TIE %d" % number,
                             b"02/%02d/91" % (1 + number % 3), b"23:00:00",
                             b"%d" % (number % 16)))
    lines.append(export_line(902, b"146.52", b"N", b"UNTIMED %d" % number,
                             b"02/30/91", b"23:00:00"))
    lines.append(b"")
    return listing(lines)


class JobsCase(ProgramCase):

    def setUp(self):
        super().setUp()
        self.names = []
        for number in range(LISTINGS):
            name = "N%02d.PRN" % number
            self.write(name, night_listing(number))
            self.names.append(name)

    def run_program(self, program, arguments):
        result = process_case.run(program, self.folder, arguments=arguments,
                                  env=dict(os.environ, LC_ALL="C.UTF-8"))
        for mark in process_case.SANITIZER_MARKS:
            self.assertNotIn(mark, result.stderr, arguments)
        return result

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()


class HitmapJobsTest(JobsCase):

    def test_every_output_is_the_same_on_any_number_of_threads(self):
        listings = self.names[:20] + ["N03.PRN"] + self.names[20:]
        runs = [
            (["--csv"], []),
            (["--csv", "--nights", "--from", "02/02/91"], []),
            (["--step", "25", "--hours", "21-23"], []),
            (["--report", "R.OUT", "--html", "page.html"],
             ["R.OUT", "page.html"]),
        ]
        for arguments, files in runs:
            seen = None
            for jobs in JOBS:
                with self.subTest(arguments=arguments, jobs=jobs):
                    result = self.run_program(
                        HITMAP, jobs + arguments + listings)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    got = (result.stdout, result.stderr,
                           [self.read(name) for name in files])
                    # The note of the listing named twice, the untimed hits.
                    self.assertIn(b"N03.PRN: the same file as", result.stderr)
                    self.assertIn(b"without a readable date or time",
                                  result.stderr)
                    if seen is None:
                        seen = got
                    self.assertEqual(got, seen)

    def test_the_first_listing_that_fails_is_reported(self):
        # A listing that is not there, and later a folder: the first is
        # reported whichever thread comes to its error first; the note of
        # the listing named twice before it is written, the one after it
        # not.
        os.mkdir(self.path("folder.PRN"))
        listings = (self.names[:12] + ["N02.PRN", "gone.PRN"] +
                    self.names[12:] + ["N05.PRN", "folder.PRN"])
        for jobs in JOBS:
            with self.subTest(jobs=jobs):
                result = self.run_program(HITMAP, jobs + ["--csv"] + listings)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(
                    result.stderr,
                    b"hitmap: N02.PRN: the same file as N02.PRN given "
                    b"before; read once\n"
                    b"hitmap: gone.PRN: No such file or directory\n")

    def test_a_bad_number_of_jobs_is_a_usage_error(self):
        for value in ("0", "-1", "x", ""):
            for program, arguments in ((HITMAP, ["N00.PRN"]),
                                       (LOGBOOK, ["add", "N00.PRN"])):
                with self.subTest(program=program, value=value):
                    result = self.run_program(
                        program, arguments + ["--jobs=" + value])
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(b"invalid number of jobs", result.stderr)
                    self.assertIn(b"--help", result.stderr)
        self.assertFalse(os.path.exists(self.path("logbook.db")))


class LogbookJobsTest(JobsCase):

    def test_the_logbook_is_the_same_on_any_number_of_threads(self):
        # Two bad listings passed over, in the order they were given.
        for name in ("BAD1.PRN", "BAD2.PRN"):
            self.write(name, listing([export_line(1, b"146.52"),
                                      b"not a hit"]))
        listings = (self.names[:10] + ["BAD2.PRN"] + self.names[10:] +
                    ["BAD1.PRN"])
        seen = None
        for jobs in JOBS:
            with self.subTest(jobs=jobs):
                db = "jobs%s.db" % "".join(jobs)
                added = self.run_program(
                    LOGBOOK,
                    ["add", "--skip-bad", "--db", db] + jobs + listings)
                self.assertEqual(added.returncode, 0, added.stderr)
                again = self.run_program(
                    LOGBOOK, ["add", "--db", db] + jobs + self.names[:5])
                shown = self.run_program(
                    HITMAP, ["--db", db, "--csv", "--nights"])
                listed = self.run_program(LOGBOOK, ["list", "--db", db])
                got = [(r.returncode, r.stdout, r.stderr)
                       for r in (added, again, shown, listed)]
                self.assertIn(b"BAD2.PRN: line 2", added.stderr)
                if seen is None:
                    seen = got
                self.assertEqual(got, seen)


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP",
                      "BANKLOAD", "LOGBOOK")
