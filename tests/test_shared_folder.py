#!/usr/bin/env python3
"""A folder that several users and runs share, and runs that fail late.

Usage: test_shared_folder.py LOGTALLY CHANLOAD

Another user's links at the names the programs read, the permission bits
and owners of copies, temporaries of runs in other folders and of other
users, sixteen chanload runs at once whatever stands at the bank file's
name, failures after all the work is done, a file size limit, signals
during endless reads, and a list edited while the dialogue waits.  Where
a permission is the point, the programs run as the unprivileged user
nobody (setpriv) and the stranger is the user daemon.
"""

import os
import pwd
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import resource

import process_case
from export_listing import distinct_frequencies as distinct
from export_listing import repeated_listing as listing
from process_case import TIMEOUT, ProgramCase

LOGTALLY = ""
CHANLOAD = ""
RECORD_SIZE = 40
HEADER = (b"Frequency      Hits  Sql    Mode          Description"
          b"             Date\r\n")
# Listing, report, "use the list" key, no squelch, at least 2 hits, and
# "add the thrown-away frequencies" key.
LOGTALLY_ANSWERS = b"log\nrep\ny\n2\ny"
SECRET = b"the operator's private notes\r\n" * 4


def report(frequencies):
    return HEADER + b"".join(
        b" %-9s       7     5    NFM  %-25s  06/14/91\r\n" % (f, b"POLICE")
        for f in frequencies)


def user_ids(name):
    try:
        entry = pwd.getpwnam(name)
    except KeyError:
        return None
    return entry.pw_uid, entry.pw_gid


VICTIM = user_ids("nobody")
STRANGER = user_ids("daemon")


def as_victim(program):
    """The command that runs `program` as the unprivileged operator."""
    return [shutil.which("setpriv"), "--reuid=%d" % VICTIM[0],
            "--regid=%d" % VICTIM[1], "--clear-groups", program]


def temporaries(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".$$$"))


class Case(ProgramCase):

    def run_as_victim(self, program, answers, folder=None):
        command = as_victim(program)
        return process_case.run(command[0], folder or self.folder, answers,
                                arguments=command[1:])

    def need_users(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None or \
                VICTIM is None or STRANGER is None:
            self.skipTest("needs root, setpriv and the users nobody, daemon")

    def share(self):
        """Makes the folder one that every user may write to (not sticky),
        its files the operator's."""
        os.chmod(self.folder, 0o777)
        for name in os.listdir(self.folder):
            os.lchown(self.path(name), *VICTIM)

    def private_secret(self):
        """A file only the operator may read, in a folder only the operator
        may enter."""
        private = tempfile.mkdtemp(prefix="private-")
        self.addCleanup(shutil.rmtree, private)
        secret = os.path.join(private, "secret")
        with open(secret, "wb") as f:
            f.write(SECRET)
        os.chmod(secret, 0o600)
        os.chown(secret, *VICTIM)
        os.chown(private, *VICTIM)
        os.chmod(private, 0o700)
        return secret

    def snapshot(self):
        """Every entry of the folder but the work file, which a failed run
        leaves for the next run to remove."""
        result = {}
        for name in os.listdir(self.folder):
            if name == "temp$$$.aor":
                continue
            path = self.path(name)
            result[name] = (os.readlink(path) if os.path.islink(path)
                            else self.read(name))
        return result

    def assert_secret_nowhere(self):
        for name in os.listdir(self.folder):
            path = self.path(name)
            if os.path.isfile(path) and not os.path.islink(path):
                self.assertNotIn(b"private notes", self.read(name), name)


class StrangersLinkTest(Case):

    def test_a_strangers_link_at_each_name_is_refused(self):
        self.need_users()
        cases = [
            # (program, answers, name of the link, other files)
            (CHANLOAD, b"1\none\n", "ar3000.frr",
             {"ONE.OUT": report([b"145.50000"])}),
            (CHANLOAD, b"1\none\n", "ar3000.bak",
             {"ONE.OUT": report([b"145.50000"]),
              "ar3000.frr": bytes(4000)}),
            (CHANLOAD, b"1\none\n", "ONE.OUT", {"ar3000.frr": b""}),
            (LOGTALLY, LOGTALLY_ANSWERS, "exclude.aor",
             {"LOG.PRN": listing(distinct(4), 2)}),
            (LOGTALLY, LOGTALLY_ANSWERS, "REP.OUT",
             {"LOG.PRN": listing(distinct(4), 2),
              "exclude.aor": b"1234.5\r\n"}),
        ]
        for program, answers, name, files in cases:
            with self.subTest(name=name):
                for old in os.listdir(self.folder):
                    os.remove(self.path(old))
                for other, data in files.items():
                    self.write(other, data)
                self.share()
                os.symlink(self.private_secret(), self.path(name))
                os.lchown(self.path(name), *STRANGER)
                before = self.snapshot()
                done = self.run_as_victim(program, answers)
                module = os.path.basename(program).encode()
                self.assert_error_report(done, b"Permission denied", module)
                self.assertEqual(self.snapshot(), before)
                self.assert_secret_nowhere()
                # The operator's own link at the same name is followed.
                os.lchown(self.path(name), *VICTIM)
                done = self.run_as_victim(program, answers)
                if name in ("ar3000.frr", "exclude.aor"):
                    self.assertEqual(done.returncode, 0, done.stdout)
                    self.assertFalse(os.path.islink(self.path(name)))

    def test_a_link_of_the_folders_owner_or_root_is_followed(self):
        self.need_users()
        self.write("ONE.OUT", report([b"145.50000"]))
        self.share()
        os.chown(self.folder, *STRANGER)
        target = self.path("banks")
        with open(target, "wb") as f:
            f.write(bytes(4000))
        os.chown(target, *VICTIM)
        os.symlink("banks", self.path("ar3000.frr"))
        os.lchown(self.path("ar3000.frr"), *STRANGER)
        done = self.run_as_victim(CHANLOAD, b"2\none\n")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(len(self.read("ar3000.frr")), 8000)


class CopiesTest(Case):

    def test_copies_keep_the_bits_of_the_file_they_copy(self):
        for mode in (0o600, 0o640):
            with self.subTest(mode=oct(mode)):
                self.write("ONE.OUT", report([b"145.50000"]))
                self.write("ar3000.frr", bytes(range(256)) * 20)
                os.chmod(self.path("ar3000.frr"), mode)
                # An older backup open to all gives nothing to the new one.
                self.write("ar3000.bak", b"")
                os.chmod(self.path("ar3000.bak"), 0o666)
                done = self.run_program(CHANLOAD, b"1\none\n")
                self.assertEqual(done.returncode, 0, done.stdout)
                for name in ("ar3000.frr", "ar3000.bak"):
                    self.assertEqual(
                        stat.S_IMODE(os.stat(self.path(name)).st_mode), mode,
                        name)
                self.write("LOG.PRN", listing(distinct(3), 2) + listing(
                    [b"150.00000"]))
                self.write("exclude.aor", b"1234.5\r\n")
                os.chmod(self.path("exclude.aor"), mode)
                done = self.run_program(LOGTALLY, LOGTALLY_ANSWERS)
                self.assertEqual(done.returncode, 0, done.stdout)
                self.assertEqual(self.read("exclude.aor"),
                                 b"1234.5\r\n150.\r\n")
                self.assertEqual(
                    stat.S_IMODE(os.stat(self.path("exclude.aor")).st_mode),
                    mode)

    def test_a_strangers_backup_never_receives_a_copy(self):
        self.need_users()
        self.write("ONE.OUT", report([b"145.50000"]))
        old = bytes(range(256)) * 20
        self.write("ar3000.frr", old)
        os.chmod(self.path("ar3000.frr"), 0o600)
        self.write("ar3000.bak", b"")
        os.chown(self.path("ar3000.bak"), *STRANGER)
        os.chmod(self.path("ar3000.bak"), 0o666)
        # As root: the copy is root's, as the bank file is.
        done = self.run_program(CHANLOAD, b"1\none\n")
        self.assertEqual(done.returncode, 0, done.stdout)
        status = os.stat(self.path("ar3000.bak"))
        self.assertEqual((status.st_uid, stat.S_IMODE(status.st_mode)),
                         (0, 0o600))
        self.assertEqual(self.read("ar3000.bak"), old)
        # As the operator: the stranger's file is left as it was.
        os.remove(self.path("ar3000.bak"))
        self.write("ar3000.bak", b"")
        os.chown(self.path("ar3000.bak"), *STRANGER)
        os.chmod(self.path("ar3000.bak"), 0o644)
        self.share()
        os.chown(self.path("ar3000.bak"), *STRANGER)
        before = self.snapshot()
        done = self.run_as_victim(CHANLOAD, b"1\none\n")
        self.assert_error_report(done, b"Permission denied", b"chanload")
        self.assertEqual(self.snapshot(), before)
        self.assertEqual(temporaries(self.folder), [])


def stopped(pid):
    """Whether the process `pid` is stopped by a signal."""
    with open("/proc/%d/stat" % pid, encoding="ascii") as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


class TemporariesTest(Case):

    def parked_logtally(self, folder, report_name, lines):
        """A logtally run stopped in its collect phase, its report's
        temporary made."""
        with open(os.path.join(folder, "LOG.PRN"), "wb") as f:
            f.write(lines)
        shared = os.path.dirname(os.path.join(folder, report_name.decode()))
        for _ in range(10):
            process = subprocess.Popen(
                [LOGTALLY], cwd=folder, stdin=subprocess.PIPE,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(
                lambda p=process: p.poll() is None and p.kill())
            process.stdin.write(b"log\n" + report_name + b"\n\n2\ny")
            process.stdin.close()
            self.assertTrue(process_case.poll(
                lambda: temporaries(shared), TIMEOUT, interval=0.001))
            process.send_signal(signal.SIGSTOP)
            # The stop takes hold a moment later; a run that got past its
            # temporary by then is no parked run.
            self.assertTrue(process_case.poll(
                lambda: stopped(process.pid), TIMEOUT, interval=0.001))
            if temporaries(shared):
                return process
            process.send_signal(signal.SIGCONT)
            process.wait(timeout=TIMEOUT)
        self.fail("logtally never stopped with its temporary made")

    def test_two_runs_write_one_report_from_two_folders(self):
        long = listing(distinct(400), 81)
        short = listing(distinct(5), 3)
        for name in ("a", "b", "shared"):
            os.mkdir(self.path(name))
        first = self.parked_logtally(self.path("a"), b"../shared/rep", long)
        with open(self.path("b/LOG.PRN"), "wb") as f:
            f.write(short)
        second = process_case.run(LOGTALLY, self.path("b"),
                                  b"log\n../shared/rep\n\n2\ny")
        self.assertEqual(second.returncode, 0, second.stdout)
        with open(self.path("shared/REP.OUT"), "rb") as f:
            second_report = f.read()
        self.assertEqual(second_report.count(b"\r\n"), 6)
        first.send_signal(signal.SIGCONT)
        self.assertEqual(first.wait(timeout=TIMEOUT), 0)
        with open(self.path("shared/REP.OUT"), "rb") as f:
            self.assertEqual(f.read().count(b"\r\n"), 401)
        self.assertEqual(os.listdir(self.path("shared")), ["REP.OUT"])

    def test_a_sweep_next_to_a_live_run(self):
        os.mkdir(self.path("elsewhere"))
        live = self.parked_logtally(self.path("elsewhere"), b"../rep",
                                    listing(distinct(400), 81))
        held = temporaries(self.folder)
        self.write("LOG.PRN", listing(distinct(5), 3))
        done = self.run_program(LOGTALLY, b"log\nother\n\n2\ny")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(temporaries(self.folder), held)
        live.send_signal(signal.SIGCONT)
        self.assertEqual(live.wait(timeout=TIMEOUT), 0)
        self.assertEqual(self.read("REP.OUT").count(b"\r\n"), 401)
        self.assertEqual(temporaries(self.folder), [])

    def test_the_sweep_takes_only_its_own_left_overs(self):
        own = ["night.out.QwErTyUi.$$$", "EXCLUDE.AOR.abcdefgh.$$$",
               "REP.OUT.zzzzzzzz.$$$"]
        others = ["my-exclude.aor.abcdefgh.$$$", "REP.OUT.$$$",
                  "NOTES.TXT.abcdefgh.$$$", "ar3000.frr.abcdefgh.$$$"]
        for name in own + others:
            self.write(name, b"x")
        foreign = "DATA.OUT.abcdefgh.$$$"
        self.write(foreign, b"theirs")
        if os.geteuid() == 0 and STRANGER is not None:
            os.chown(self.path(foreign), *STRANGER)
            others.append(foreign)
        done = self.run_program(LOGTALLY, b"\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(temporaries(self.folder), sorted(others))
        # chanload sweeps its own at every start, a quit included.
        for name in ("AR3000.BAK.abcdefgh.$$$", "ar3000.frr.Abcdefgh.$$$"):
            self.write(name, b"x")
        done = self.run_program(CHANLOAD, b"q\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(temporaries(self.folder),
                         sorted(set(others) - {"ar3000.frr.abcdefgh.$$$"}))


class SixteenRunsTest(Case):

    def test_sixteen_runs_whatever_is_at_the_bank_files_name(self):
        outside = tempfile.mkdtemp(prefix="outside-")
        self.addCleanup(shutil.rmtree, outside)
        for bank in range(1, 17):
            self.write("B%d.OUT" % bank, report(
                [b"%d.%05d" % (100 + bank, i * 125) for i in range(bank)]))
        old = bytes(i * 3 % 249 for i in range(16 * 100 * RECORD_SIZE))

        def no_file():
            pass

        def empty_file():
            self.write("ar3000.frr", b"")

        def valid_link():
            target = os.path.join(outside, "banks")
            with open(target, "wb") as f:
                f.write(old)
            os.symlink(target, self.path("ar3000.frr"))

        def dangling_link():
            os.symlink(os.path.join(outside, "nowhere"),
                       self.path("ar3000.frr"))

        for start in (dangling_link, valid_link, no_file, empty_file):
            for round_number in range(6):
                what = "%s, round %d" % (start.__name__, round_number)
                for name in ("ar3000.frr", "ar3000.bak"):
                    if os.path.lexists(self.path(name)):
                        os.remove(self.path(name))
                start()
                runs = [subprocess.Popen([CHANLOAD], cwd=self.folder,
                                         stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                        for _ in range(16)]
                for bank, process in enumerate(runs, start=1):
                    process.stdin.write(b"%d\nb%d\n" % (bank, bank))
                    process.stdin.close()
                for process in runs:
                    self.assertEqual(process.wait(timeout=TIMEOUT), 0, what)
                after = self.read("ar3000.frr")
                self.assertEqual(len(after), 16 * 100 * RECORD_SIZE, what)
                for bank in range(1, 17):
                    first = after[(bank - 1) * 4000:(bank - 1) * 4000 + 4]
                    self.assertEqual(
                        int.from_bytes(first, "little", signed=True),
                        (100 + bank) * 100000, "%s: bank %d" % (what, bank))
                self.assertFalse(os.path.lexists(
                    os.path.join(outside, "nowhere")), what)
                self.assertEqual(temporaries(self.folder), [], what)


class LateFailureTest(Case):

    def setUp(self):
        super().setUp()
        self.write("LOG.PRN", listing(distinct(8), 2) + listing(
            [b"150.00000", b"151.00000"]))
        self.write("REP.OUT", b"the earlier report\r\n")
        self.write("exclude.aor", b"1234.5\r\n")

    def test_an_unwritable_list_leaves_the_report_as_it_was(self):
        self.need_users()
        self.share()
        os.chown(self.path("exclude.aor"), 0, 0)
        os.chmod(self.path("exclude.aor"), 0o644)
        before = self.snapshot()
        done = self.run_as_victim(LOGTALLY, LOGTALLY_ANSWERS)
        self.assert_error_report(done, b"Permission denied")
        self.assertEqual(self.snapshot(), before)

    def test_a_screen_that_breaks_at_the_end(self):
        before = self.snapshot()
        run = subprocess.Popen([LOGTALLY], cwd=self.folder,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        run.stdin.write(b"log\nrep\ny\n2\n")
        run.stdin.flush()
        seen = b""
        while b"EXCLUDE file ?" not in seen:
            chunk = os.read(run.stdout.fileno(), 65536)
            self.assertTrue(chunk, seen)
            seen += chunk
        run.stdout.close()
        _, err = run.communicate(b"y", timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertRegex(err, rb"^Path/File access error in module logtally")
        self.assertEqual(self.snapshot(), before)

    def test_a_file_size_limit_is_a_full_disk(self):
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (300, 300))
        done = self.run_program(LOGTALLY, LOGTALLY_ANSWERS, preexec_fn=limit)
        self.assert_error_report(done, b"Disk full")
        self.assertEqual(self.read("REP.OUT"), b"the earlier report\r\n")
        self.assertEqual(temporaries(self.folder), [])

    def test_an_entry_added_during_the_dialogue_is_kept(self):
        run = subprocess.Popen([LOGTALLY], cwd=self.folder,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        run.stdin.write(b"log\nrep\ny\n")
        run.stdin.flush()
        seen = b""
        while b"Minimum number of hits" not in seen:
            chunk = os.read(run.stdout.fileno(), 65536)
            self.assertTrue(chunk, seen)
            seen += chunk
        with open(self.path("exclude.aor"), "ab") as f:
            f.write(b"433.92\r\n151.\r\n")
        run.communicate(b"2\ny", timeout=TIMEOUT)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(self.read("exclude.aor"),
                         b"1234.5\r\n433.92\r\n151.\r\n150.\r\n")


class SignalTest(Case):

    def assert_ends_at_once(self, program, answers):
        run = subprocess.Popen([program], cwd=self.folder,
                               stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: run.poll() is None and run.kill())
        run.stdin.write(answers)
        run.stdin.close()
        time.sleep(1)
        self.assertIsNone(run.poll(), "still reading")
        sent = time.monotonic()
        run.send_signal(signal.SIGTERM)
        status = run.wait(timeout=TIMEOUT)
        self.assertLess(time.monotonic() - sent, 0.5)
        self.assertEqual(status, 128 + signal.SIGTERM)

    def test_sigterm_during_a_read_of_zero_bytes(self):
        with open(self.path("LOG.PRN"), "wb") as f:
            f.truncate(4 << 30)
        self.assert_ends_at_once(LOGTALLY, b"log\nrep\n\n\n")
        self.assertFalse(self.exists("REP.OUT"))
        os.symlink("/dev/zero", self.path("ZERO.OUT"))
        self.assert_ends_at_once(CHANLOAD, b"1\nzero\n")
        self.assertEqual(temporaries(self.folder), [])


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD")
