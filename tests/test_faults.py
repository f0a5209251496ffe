#!/usr/bin/env python3
"""Failures from outside: a full disk, a directory where a file belongs, a
listing that cannot be read, a bad file name.

Usage: test_faults.py LOGTALLY CHANLOAD

Every case must end through the error report with its message and exit
status 1, leave every file it was rewriting exactly as it was (no
temporary beside it), and leave no work file that the next run does not
remove.  A full disk is made with RLIMIT_FSIZE
(SIGXFSZ ignored, so a write past the limit fails with EFBIG).
"""

import os
import resource
import signal

import process_case
from export_listing import distinct_frequencies as distinct
from export_listing import repeated_listing as listing
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
WORK_FILE = "temp$$$.aor"


class FaultTest(ProgramCase):

    def run_program(self, program, answers=b"", arguments=(),
                    file_size_limit=None, **options):
        """A run that writes nothing to standard error; its files may grow
        to `file_size_limit` bytes."""
        def limit():
            if file_size_limit is not None:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE,
                                   (file_size_limit, file_size_limit))
        done = super().run_program(program, answers, arguments,
                                   preexec_fn=limit, **options)
        self.assertEqual(done.stderr, b"")
        return done

    def assert_no_temporaries(self):
        strays = [n for n in os.listdir(self.folder) if n.endswith(".$$$")]
        self.assertEqual(strays, [])

    def test_full_disk_while_writing_the_report(self):
        self.write("LOG.PRN", listing(distinct(40)))
        # The work file (41 records of 50 bytes) fits; the report does not.
        self.write("REP.OUT", b"the earlier report\r\n")
        done = self.run_program(LOGTALLY, b"log\nrep\n\n\n",
                                file_size_limit=2500)
        self.assert_error_report(done, b"Disk full")
        self.assertEqual(self.read("REP.OUT"), b"the earlier report\r\n")
        self.assert_no_temporaries()
        # The broken run's work file goes at the next start.
        self.assertTrue(self.exists(WORK_FILE))
        done = self.run_program(LOGTALLY, b"\n")
        self.assertEqual(done.returncode, 0)
        self.assertFalse(self.exists(WORK_FILE))

    def test_full_disk_while_writing_the_work_file(self):
        self.write("LOG.PRN", listing(distinct(100)))
        done = self.run_program(LOGTALLY, b"log\nrep\n\n\n",
                                file_size_limit=1000)
        self.assert_error_report(done, b"Disk full")
        # The records before the limit stay written; no report is made.
        self.assertEqual(len(self.read(WORK_FILE)), 1000)
        self.assertFalse(self.exists("REP.OUT"))
        self.assertIn(b"Processing line ", done.stdout)

    def test_full_disk_while_saving_the_exclusion_list(self):
        loaded = b"".join(b"%d.125\r\n" % (1000 + i) for i in range(900))
        self.write("exclude.aor", loaded)
        self.write("LOG.PRN", listing([b"145.50000", b"146.50000"]))
        self.write("REP.OUT", b"the earlier report\r\n")
        # Two entries thrown away (fewer than 2 hits), list saved: 900
        # loaded entries of 10 bytes do not fit in 4000 bytes.
        done = self.run_program(LOGTALLY, b"log\nrep\nn\n2\ny",
                                file_size_limit=4000)
        self.assert_error_report(done, b"Disk full")
        self.assertEqual(self.read("exclude.aor"), loaded)
        self.assert_no_temporaries()
        # The report was complete before the save began, yet no file takes
        # its name before all of them are written.
        self.assertEqual(self.read("REP.OUT"), b"the earlier report\r\n")

    def test_full_disk_while_writing_the_bank_file(self):
        self.write("LOG.OUT", b"Frequency      Hits  Sql    Mode"
                   b"          Description             Date\r\n" +
                   b" 145.50000       7     5    NFM  POLICE" + b" " * 19 +
                   b"06/14/91\r\n")
        old_bank = bytes(i % 251 for i in range(4000))
        self.write("ar3000.frr", old_bank)
        # Bank 3 starts at byte 8000: five of its channels would fit.
        done = self.run_program(CHANLOAD, b"3\nlog\n", file_size_limit=8200)
        self.assert_error_report(done, b"Disk full", b"chanload")
        self.assertEqual(self.read("ar3000.frr"), old_bank)
        self.assert_no_temporaries()
        self.assertFalse(self.exists("ar3000.bak"))

    def test_directory_where_a_file_belongs(self):
        self.write("LOG.PRN", listing(distinct(3)))
        os.mkdir(self.path(WORK_FILE))
        done = self.run_program(LOGTALLY, b"log\nrep\n\n\n")
        self.assert_error_report(done, b"Path/File access error")
        # The work file is made before the report is begun.
        self.assertFalse(self.exists("REP.OUT"))
        self.assert_no_temporaries()
        os.rmdir(self.path(WORK_FILE))
        os.mkdir(self.path("REP.OUT"))
        done = self.run_program(LOGTALLY, b"log\nrep\n\n\n")
        self.assert_error_report(done, b"Path/File access error")
        os.mkdir(self.path("ar3000.frr"))
        done = self.run_program(CHANLOAD, b"1\n")
        self.assert_error_report(done, b"Path/File access error", b"chanload")

    def test_listing_that_cannot_be_read(self):
        # Reading this file fails on the device, though it opens.
        os.symlink("/proc/self/mem", self.path("MEM.PRN"))
        done = self.run_program(LOGTALLY, b"mem\nrep\n\n\n")
        self.assert_error_report(done, b"Device I/O error")
        self.assertFalse(self.exists("REP.OUT"))

    def test_name_with_forbidden_characters(self):
        self.write("LOG.PRN", listing(distinct(3)))
        for name in (b"a+b", b"a;b", b"a<b", b"a|b", b"a[1]", b"x:y"):
            done = self.run_program(LOGTALLY, b"log\n" + name + b"\n\n\n")
            self.assert_error_report(done, b"Bad file name")
        done = self.run_program(CHANLOAD, b"1\nx=y\n")
        self.assert_error_report(done, b"Bad file name", b"chanload")
        # A listing name that cannot be opened only brings the prompt back.
        done = self.run_program(LOGTALLY, b"a+b\n\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.count(b"File to sort"), 2)


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
