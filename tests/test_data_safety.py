#!/usr/bin/env python3
"""The operator's files survive ordinary mishaps.

Usage: test_data_safety.py LOGTALLY CHANLOAD

Two runs in one folder at once, links and FIFOs planted at the names the
programs write, an exclusion list that cannot be read, a screen output that
cannot be written, a bank loaded by mistake, and sixteen chanload runs at
the same moment.  Each case runs in a fresh temporary folder; the expected
files come from a clean run of the same answers in a folder of its own.
"""

import os
import pwd
import re
import select
import shutil
import stat
import subprocess
import tempfile
import time

import process_case
from export_listing import distinct_frequencies as distinct
from export_listing import repeated_listing as listing
from process_case import TIMEOUT, ProgramCase

LOGTALLY = ""
CHANLOAD = ""
WORK_FILE = "temp$$$.aor"
RECORD_SIZE = 40
HEADER = (b"Frequency      Hits  Sql    Mode          Description"
          b"             Date\r\n")
# Listing, report, "use the list" key, no squelch, at least 2 hits, and
# "add the thrown-away frequencies" key.
ANSWERS_WITH_LIST = b"log\nrep\nn\n2\ny"
ANSWERS_WITHOUT_LIST = b"log\nrep\n\n2\ny"


def report_line(frequency, description=b"POLICE"):
    return (b" %-9s       7     5    NFM  %-25s  06/14/91\r\n" %
            (frequency, description))


def report(frequencies):
    return HEADER + b"".join(report_line(f) for f in frequencies)


class Dialogue:
    """A program run whose answers are given one at a time."""

    def __init__(self, program, folder):
        self.process = subprocess.Popen(
            [program], cwd=folder, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.output = b""

    def wait_for(self, text):
        fd = self.process.stdout.fileno()
        deadline = time.monotonic() + TIMEOUT
        while text not in self.output:
            left = deadline - time.monotonic()
            if left <= 0 or self.process.poll() is not None and \
                    not select.select([fd], [], [], 0)[0]:
                raise AssertionError("no %r in %r" % (text, self.output))
            if select.select([fd], [], [], min(left, 0.5))[0]:
                self.output += os.read(fd, 65536)

    def answer(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def finish(self, data=b""):
        out, err = self.process.communicate(data, timeout=TIMEOUT)
        self.output += out
        return self.process.returncode, err


class Case(ProgramCase):

    def expected_files(self, program, answers, names):
        """The files a clean run with `answers` makes from this folder."""
        with tempfile.TemporaryDirectory(prefix="clean-") as clean:
            for name in os.listdir(self.folder):
                if os.path.isfile(self.path(name)):
                    shutil.copy(self.path(name), clean)
            done = process_case.run(program, clean, answers)
            self.assertEqual(done.returncode, 0, done.stdout)
            result = {}
            for name in names:
                with open(os.path.join(clean, name), "rb") as f:
                    result[name] = f.read()
            return result

    def assert_no_temporaries(self):
        strays = [n for n in os.listdir(self.folder) if n.endswith(".$$$")]
        self.assertEqual(strays, [])


class LogtallySafetyTest(Case):

    def setUp(self):
        super().setUp()
        # Eleven frequencies, three of them heard only once.
        self.write("LOG.PRN", listing(distinct(8), 2) + listing(
            [b"150.00000", b"151.00000", b"152.00000"]))
        self.write("exclude.aor", b"1234.5\r\n")

    def test_a_second_run_in_the_folder_is_refused(self):
        expected = self.expected_files(LOGTALLY, ANSWERS_WITH_LIST,
                                       ["REP.OUT", "exclude.aor"])
        self.write(WORK_FILE, b"left over by a run that died")
        first = Dialogue(LOGTALLY, self.folder)
        first.wait_for(b"File to sort")
        self.assertFalse(self.exists(WORK_FILE), "the left-over goes")
        first.answer(b"log\nrep\nn\n")
        first.wait_for(b"Minimum number of hits")
        second = self.run_program(LOGTALLY, b"log\nother\nn\n2\ny")
        self.assert_error_report(second, b"Permission denied")
        self.assertNotIn(b"File to sort", second.stdout)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["LOG.PRN", "exclude.aor"])
        status, _ = first.finish(b"2\ny")
        self.assertEqual(status, 0, first.output)
        self.assertEqual(self.read("REP.OUT"), expected["REP.OUT"])
        self.assertEqual(self.read("exclude.aor"), expected["exclude.aor"])
        # Once the first run has ended, the folder is free again.
        self.assertEqual(self.run_program(LOGTALLY, b"\n").returncode, 0)

    def test_links_at_the_names_are_never_written_through(self):
        expected = self.expected_files(LOGTALLY, ANSWERS_WITH_LIST,
                                       ["REP.OUT", "exclude.aor"])
        outside = tempfile.TemporaryDirectory(prefix="outside-")
        self.addCleanup(outside.cleanup)
        victim = os.path.join(outside.name, "victim")
        list_target = os.path.join(outside.name, "list")
        nowhere = os.path.join(outside.name, "nowhere")
        with open(victim, "wb") as f:
            f.write(b"precious")
        shutil.move(self.path("exclude.aor"), list_target)
        os.symlink(nowhere, self.path(WORK_FILE))
        os.symlink(victim, self.path("REP.OUT"))
        os.symlink(list_target, self.path("exclude.aor"))
        done = self.run_program(LOGTALLY, ANSWERS_WITH_LIST)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertFalse(os.path.lexists(nowhere))
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"precious")
        with open(list_target, "rb") as f:
            self.assertEqual(f.read(), b"1234.5\r\n")
        for name in ("REP.OUT", "exclude.aor"):
            self.assertFalse(os.path.islink(self.path(name)), name)
            self.assertEqual(self.read(name), expected[name], name)
        self.assert_no_temporaries()

    def test_links_planted_during_the_dialogue(self):
        expected = self.expected_files(LOGTALLY, ANSWERS_WITH_LIST,
                                       ["REP.OUT", "exclude.aor"])
        victims = {name: self.path("victim-" + str(i)) for i, name in
                   enumerate((WORK_FILE, "REP.OUT", "exclude.aor"))}
        run = Dialogue(LOGTALLY, self.folder)
        run.wait_for(b"File to sort")
        for name, victim in victims.items():
            with open(victim, "wb") as f:
                f.write(b"precious " * 20)
            if name == "exclude.aor":
                os.remove(self.path(name))
            os.symlink(victim, self.path(name))
        status, _ = run.finish(ANSWERS_WITH_LIST)
        self.assertEqual(status, 0, run.output)
        for name, victim in victims.items():
            with open(victim, "rb") as f:
                self.assertEqual(f.read(), b"precious " * 20, name)
        self.assertEqual(self.read("REP.OUT"), expected["REP.OUT"])
        self.assertFalse(self.exists(WORK_FILE))

    def test_a_fifo_at_an_output_name_is_an_error_not_a_hang(self):
        os.mkfifo(self.path("REP.OUT"))
        done = self.run_program(LOGTALLY, ANSWERS_WITH_LIST)
        self.assert_error_report(done, b"Path/File access error")
        self.assertEqual(self.read("exclude.aor"), b"1234.5\r\n")
        os.remove(self.path("REP.OUT"))
        os.remove(self.path("exclude.aor"))
        os.mkfifo(self.path("exclude.aor"))
        done = self.run_program(LOGTALLY, ANSWERS_WITHOUT_LIST)
        self.assert_error_report(done, b"Path/File access error")
        self.assertNotIn(b"File to sort", done.stdout, "ends at start-up")
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.path("exclude.aor")).st_mode))

    def test_a_refused_report_name_leaves_no_work_file(self):
        os.mkdir(self.path("FOLDER.OUT"))
        os.mkfifo(self.path("PIPE.OUT"))
        cases = [  # report answer, error report
            (b"bad+name", b"Bad file name"),
            (b"nosuch/rep", b"Path not found"),
            (b"folder", b"Path/File access error"),
            (b"pipe", b"Path/File access error"),
        ]
        names = sorted(os.listdir(self.folder))
        for answer, message in cases:
            with self.subTest(report=answer):
                done = self.run_program(
                    LOGTALLY, b"log\n" + answer + b"\nn\n2\ny")
                self.assert_error_report(done, message)
                self.assertEqual(sorted(os.listdir(self.folder)), names)
                self.assertEqual(self.read("exclude.aor"), b"1234.5\r\n")

    def test_an_unreadable_exclusion_list_ends_the_run_at_start_up(self):
        setpriv = shutil.which("setpriv")
        try:
            pwd.getpwnam("nobody")
        except KeyError:
            setpriv = None
        if setpriv is None:
            self.skipTest("needs setpriv and the user nobody")
        os.chmod(self.folder, 0o777)
        for name in os.listdir(self.folder):
            os.chmod(self.path(name), 0o666)
        entries = b"".join(b"%d.125\r\n" % (1000 + i) for i in range(500))
        self.write("exclude.aor", entries)
        os.chmod(self.path("exclude.aor"), 0o200)
        command = [setpriv, "--reuid=nobody", "--regid=nogroup",
                   "--clear-groups", LOGTALLY]
        done = self.run_program(command[0], ANSWERS_WITH_LIST,
                                arguments=command[1:])
        self.assert_error_report(done, b"Permission denied")
        self.assertNotIn(b"File to sort", done.stdout)
        os.chmod(self.path("exclude.aor"), 0o600)
        self.assertEqual(self.read("exclude.aor"), entries)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["LOG.PRN", "exclude.aor"])

    def test_a_screen_that_cannot_be_written_is_not_a_success(self):
        self.write("REP.OUT", b"the earlier report\r\n")
        read_end, write_end = os.pipe()
        os.close(read_end)
        self.addCleanup(os.close, write_end)
        outputs = {
            "full": (dict(stdout=open("/dev/full", "wb")), b"Disk full"),
            "broken pipe": (dict(stdout=write_end), b"Path/File access error"),
            "closed": (dict(stdout=subprocess.DEVNULL,
                            preexec_fn=lambda: os.close(1)),
                       b"Device I/O error"),
        }
        for what, (options, message) in outputs.items():
            with self.subTest(output=what):
                done = self.run_program(LOGTALLY, ANSWERS_WITH_LIST, **options)
                self.assertEqual(done.returncode, 1)
                self.assertRegex(done.stderr,
                                 b"^" + re.escape(message) + rb" in module "
                                 rb"logtally at address [0-9A-F]{4}:[0-9A-F]{4}\n$")
                self.assertEqual(self.read("REP.OUT"),
                                 b"the earlier report\r\n")
                self.assertEqual(self.read("exclude.aor"), b"1234.5\r\n")
                self.assertFalse(self.exists(WORK_FILE))
                self.assert_no_temporaries()
        outputs["full"][0]["stdout"].close()

    def test_a_replaced_file_keeps_its_permission_bits(self):
        self.write("REP.OUT", b"old")
        os.chmod(self.path("REP.OUT"), 0o640)
        os.chmod(self.path("exclude.aor"), 0o604)
        done = self.run_program(LOGTALLY, ANSWERS_WITH_LIST)
        self.assertEqual(done.returncode, 0)
        self.assertNotEqual(self.read("REP.OUT"), b"old")
        self.assertEqual(stat.S_IMODE(os.stat(self.path("REP.OUT")).st_mode),
                         0o640)
        self.assertEqual(
            stat.S_IMODE(os.stat(self.path("exclude.aor")).st_mode), 0o604)


class ChanloadSafetyTest(Case):

    def bank(self, data, bank):
        start = (bank - 1) * 100 * RECORD_SIZE
        return data[start:start + 100 * RECORD_SIZE]

    def test_the_bank_file_is_kept_as_a_backup(self):
        self.write("ONE.OUT", report([b"145.50000", b"146.50000"]))
        self.write("TWO.OUT", report([b"162.47500"]))
        done = self.run_program(CHANLOAD, b"1\none\n")
        self.assertEqual(done.returncode, 0)
        self.assertFalse(self.exists("ar3000.bak"), "no bank file before")
        first = self.read("ar3000.frr")
        # The wrong bank chosen: the channels of bank 1 are overwritten.
        done = self.run_program(CHANLOAD, b"1\ntwo\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(self.read("ar3000.bak"), first)
        self.assertNotEqual(self.read("ar3000.frr"), first)
        shutil.copy(self.path("ar3000.bak"), self.path("ar3000.frr"))
        self.assertEqual(self.read("ar3000.frr"), first)
        # Quitting changes nothing, the backup included.
        done = self.run_program(CHANLOAD, b"q\n")
        self.assertEqual(self.read("ar3000.bak"), first)
        self.assert_no_temporaries()

    def test_an_error_halfway_leaves_the_whole_bank_as_it_was(self):
        old = bytes(i * 7 % 251 for i in range(16 * 100 * RECORD_SIZE))
        self.write("ar3000.frr", old)
        self.write("ar3000.bak", b"an older generation")
        frequencies = [b"%d.12500" % (100 + i) for i in range(49)]
        self.write("BAD.OUT", report(frequencies + [b"999.9E+09"]))
        done = self.run_program(CHANLOAD, b"4\nbad\n")
        self.assert_error_report(done, b"Overflow", b"chanload")
        self.assertEqual(self.read("ar3000.frr"), old)
        self.assertEqual(self.read("ar3000.bak"), b"an older generation")
        self.assert_no_temporaries()

    def test_a_link_at_the_bank_file_is_replaced(self):
        outside = tempfile.TemporaryDirectory(prefix="outside-")
        self.addCleanup(outside.cleanup)
        target = os.path.join(outside.name, "banks")
        old = bytes(i % 253 for i in range(3 * 100 * RECORD_SIZE))
        with open(target, "wb") as f:
            f.write(old)
        os.symlink(target, self.path("ar3000.frr"))
        self.write("ONE.OUT", report([b"145.50000"]))
        done = self.run_program(CHANLOAD, b"2\none\n")
        self.assertEqual(done.returncode, 0)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), old)
        self.assertFalse(os.path.islink(self.path("ar3000.frr")))
        new = self.read("ar3000.frr")
        self.assertEqual(new[:4000], old[:4000])
        self.assertEqual(new[8000:], old[8000:])
        self.assertEqual(self.read("ar3000.bak"), old)
        # A link to nothing is replaced by the bank file, not followed.
        os.remove(self.path("ar3000.frr"))
        nowhere = os.path.join(outside.name, "nowhere")
        os.symlink(nowhere, self.path("ar3000.frr"))
        done = self.run_program(CHANLOAD, b"1\none\n")
        self.assertEqual(done.returncode, 0)
        self.assertFalse(os.path.lexists(nowhere))
        self.assertEqual(len(self.read("ar3000.frr")), 4000)

    def test_sixteen_runs_at_once_into_sixteen_banks(self):
        old = bytes(i * 3 % 249 for i in range(16 * 100 * RECORD_SIZE))
        self.write("ar3000.frr", old)
        expected = {}
        for bank in range(1, 17):
            name = "B%d.OUT" % bank
            self.write(name, report([b"%d.%05d" % (100 + bank, i * 125)
                                     for i in range(bank)]))
            clean = self.expected_files(CHANLOAD, b"%d\nb%d\n" % (bank, bank),
                                        ["ar3000.frr"])
            expected[bank] = self.bank(clean["ar3000.frr"], bank)
        runs = [subprocess.Popen([CHANLOAD], cwd=self.folder,
                                 stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
                for _ in range(16)]
        # All sixteen are started before any is answered, so that their
        # loads overlap.
        for bank, process in enumerate(runs, start=1):
            process.stdin.write(b"%d\nb%d\n" % (bank, bank))
        for process in runs:
            process.stdin.close()
        for process in runs:
            self.assertEqual(process.wait(timeout=TIMEOUT), 0,
                             process.stdout.read())
            process.stdout.close()
            process.stderr.close()
        after = self.read("ar3000.frr")
        self.assertEqual(len(after), len(old))
        for bank in range(1, 17):
            self.assertEqual(self.bank(after, bank), expected[bank],
                             "bank %d" % bank)
        self.assert_no_temporaries()


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
