#!/usr/bin/env python3
"""A run that fails or dies at any moment leaves every file whole.

Usage: test_crash.py LOGTALLY CHANLOAD  (SCANLOG_FAULT_INJECT names the
fault library built with the tests; without it the cases are skipped)

For every k, a run is made to fail (the call returns EIO) or to die
(SIGKILL) at its k-th system call.  Each file that the run rewrites must
then hold exactly its old bytes or exactly the bytes of a complete run,
and the next run must succeed, end with those complete bytes and leave no
temporary behind.  A long run is also killed at random moments.
"""

import os
import random
import signal
import subprocess
import tempfile
import time
import unittest

import process_case
from export_listing import distinct_frequencies as frequencies
from export_listing import repeated_listing as listing
from process_case import TIMEOUT, ProgramCase

LOGTALLY = ""
CHANLOAD = ""
FAULT_LIBRARY = os.environ.get("SCANLOG_FAULT_INJECT", "")
WORK_FILE = "temp$$$.aor"
# Listing, report, "use the list" key, no squelch, at least 2 hits, and
# "add the thrown-away frequencies" key.
LOGTALLY_ANSWERS = b"log\nrep\ny\n2\ny"
CHANLOAD_ANSWERS = b"2\nrep\n"
HEADER = (b"Frequency      Hits  Sql    Mode          Description"
          b"             Date\r\n")


def logtally_files(lines=None):
    """The folder of a logtally run: a listing, an earlier report and list."""
    if lines is None:
        # Twelve frequencies heard twice, six heard once: the report
        # throws those six away and the list grows by them.
        lines = listing(frequencies(12), 2) + listing(
            frequencies(6, base=300), 1)
    return {
        "LOG.PRN": lines,
        "REP.OUT": HEADER + b" 145.50000       1     5    NFM  OLD\r\n",
        "exclude.aor": b"1234.5\r\n433.92\r\n",
    }


def chanload_files():
    """The folder of a chanload run: a report and a bank file in use."""
    rows = b"".join(b" %-9s       7     5    NFM  %-25s  06/14/91\r\n" %
                    (f, b"CHANNEL") for f in frequencies(30, base=140))
    return {
        "REP.OUT": HEADER + rows,
        "ar3000.frr": bytes(i * 7 % 251 for i in range(16 * 4000)),
        "ar3000.bak": b"an older generation",
    }


def run(program, folder, answers, fault=None):
    env = dict(os.environ)
    if fault is not None:
        env.update(fault)
        env["LD_PRELOAD"] = FAULT_LIBRARY
    return process_case.run(program, folder, answers, env=env)


@unittest.skipUnless(FAULT_LIBRARY, "no fault library")
class CrashTest(ProgramCase):

    def prepare(self, files):
        for name in os.listdir(self.folder):
            os.remove(self.path(name))
        for name, data in files.items():
            self.write(name, data)

    def complete_run(self, program, answers, files, names):
        """The bytes of `names` after a run without a fault."""
        self.prepare(files)
        done = run(program, self.folder, answers)
        self.assertEqual(done.returncode, 0, done.stdout)
        return {name: self.read_or_none(name) for name in names}

    def counted_calls(self, program, answers, files, calls):
        self.prepare(files)
        count_file = os.path.join(tempfile.gettempdir(),
                                  "fault-count-%d" % os.getpid())
        self.addCleanup(lambda: os.path.exists(count_file) and
                        os.remove(count_file))
        done = run(program, self.folder, answers,
                   {"FAULT_CALLS": calls, "FAULT_AT": "0",
                    "FAULT_COUNT_FILE": count_file})
        self.assertEqual(done.returncode, 0, done.stdout)
        with open(count_file) as f:
            return int(f.read())

    def assert_old_or_new(self, old, new, names, what):
        for name in names:
            got = self.read_or_none(name)
            if got != old.get(name) and got != new[name]:
                self.fail("%s: %s holds neither the old nor the new bytes "
                          "(%r)" % (what, name, got and got[:200]))

    def assert_next_run_completes(self, program, answers, new, names, what):
        done = run(program, self.folder, answers)
        self.assertEqual(done.returncode, 0, "%s: %r" % (what, done.stdout))
        for name in names:
            self.assertEqual(self.read_or_none(name), new[name],
                             what + ": " + name)
        strays = [n for n in os.listdir(self.folder)
                  if n.endswith(".$$$") or n == WORK_FILE]
        self.assertEqual(strays, [], what)

    def fault_at_every_call(self, program, answers, files, names, calls):
        new = self.complete_run(program, answers, files, names)
        count = self.counted_calls(program, answers, files, calls)
        self.assertGreater(count, 0)
        for action in ("fail", "kill"):
            for k in range(1, count + 1):
                what = "%s at %s call %d of %d" % (action, calls, k, count)
                self.prepare(files)
                run(program, self.folder, answers,
                    {"FAULT_CALLS": calls, "FAULT_AT": str(k),
                     "FAULT_ACTION": action})
                self.assert_old_or_new(files, new, names, what)
                self.assert_next_run_completes(program, answers, new, names,
                                               what)

    def test_logtally_report_and_exclusion_list(self):
        names = ["REP.OUT", "exclude.aor"]
        for calls in ("write,fsync,rename", "any"):
            with self.subTest(calls=calls):
                self.fault_at_every_call(LOGTALLY, LOGTALLY_ANSWERS,
                                         logtally_files(), names, calls)

    def test_chanload_bank_file_and_backup(self):
        files = chanload_files()
        # The backup holds the old bank file or, after a later run, the
        # new one: either is whole.
        for calls in ("write,fsync,rename", "any"):
            with self.subTest(calls=calls):
                self.fault_at_every_call(CHANLOAD, CHANLOAD_ANSWERS, files,
                                         ["ar3000.frr"], calls)
                new_bank = self.read_or_none("ar3000.frr")
                for k in (1, 2, 3):
                    self.prepare(files)
                    run(CHANLOAD, self.folder, CHANLOAD_ANSWERS,
                        {"FAULT_CALLS": "rename", "FAULT_AT": str(k),
                         "FAULT_ACTION": "kill"})
                    self.assertIn(self.read_or_none("ar3000.bak"),
                                  (files["ar3000.bak"], files["ar3000.frr"]))
                    self.assertIn(self.read_or_none("ar3000.frr"),
                                  (files["ar3000.frr"], new_bank))

    def test_chanload_each_failing_flush(self):
        # Both files are flushed before either is renamed: a failing flush
        # of either leaves both as they were; the flush of the folder comes
        # after the renames, with the backup an undo copy of the old bank.
        files = chanload_files()
        new = self.complete_run(CHANLOAD, CHANLOAD_ANSWERS, files,
                                ["ar3000.frr"])
        count = self.counted_calls(CHANLOAD, CHANLOAD_ANSWERS, files, "fsync")
        self.assertGreaterEqual(count, 3)
        untouched = (files["ar3000.frr"], files["ar3000.bak"])
        committed = (new["ar3000.frr"], files["ar3000.frr"])
        for k in range(1, count + 1):
            self.prepare(files)
            done = run(CHANLOAD, self.folder, CHANLOAD_ANSWERS,
                       {"FAULT_CALLS": "fsync", "FAULT_AT": str(k),
                        "FAULT_ACTION": "fail"})
            self.assert_error_report(done, b"Device I/O error", b"chanload")
            got = (self.read("ar3000.frr"), self.read("ar3000.bak"))
            self.assertEqual(got, committed if k == count else untouched,
                             "fsync %d of %d" % (k, count))
            self.assertEqual([n for n in os.listdir(self.folder)
                              if n.endswith(".$$$")], [])

    def test_sigkill_at_random_moments_of_a_long_run(self):
        files = logtally_files(
            listing(frequencies(400), 81) + listing(frequencies(367, 300), 1))
        self.assertEqual(files["LOG.PRN"].count(b"\r\n"), 32767)
        names = ["REP.OUT", "exclude.aor"]
        start = time.monotonic()
        new = self.complete_run(LOGTALLY, LOGTALLY_ANSWERS, files, names)
        duration = time.monotonic() - start
        rng = random.Random(32767)
        for _ in range(12):
            self.prepare(files)
            process = subprocess.Popen([LOGTALLY], cwd=self.folder,
                                       stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            process.stdin.write(LOGTALLY_ANSWERS)
            process.stdin.close()
            moment = rng.uniform(0, duration)
            try:
                process.wait(timeout=moment)
            except subprocess.TimeoutExpired:
                process.send_signal(signal.SIGKILL)
                process.wait(timeout=TIMEOUT)
            what = "killed after %.3f of %.3f s" % (moment, duration)
            self.assert_old_or_new(files, new, names, what)
            self.assert_next_run_completes(LOGTALLY, LOGTALLY_ANSWERS, new,
                                           names, what)


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
