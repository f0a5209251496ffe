#!/usr/bin/env python3
"""Every program's files in folders that two operators share.

Usage: test_shared_tools.py LOGTALLY CHANLOAD BANKLIST HITMAP BANKLOAD LOGBOOK

Two unprivileged users (setpriv), the operator (uid 1000) and a stranger
(uid 1001), both of the group 2000, work in a group folder (the group's,
set-group-ID, not sticky) and in a sticky folder open to all, as the
system's temporary folder is.
Copies never keep a set-user-ID bit, an output is never one of the inputs,
the tools refuse a stranger's link at what they read, a commit fails
before its first rename when one of its renames would, and hitmap's page
and report take their names together.  Then what needs no second user:
each bank file's backup, names in any language and one wording for one
fault.
"""

import os
import shutil
import stat
import subprocess
import tempfile

import process_case
from export_listing import export_line, listing
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""
BANKLOAD = ""
LOGBOOK = ""

OPERATOR = (1000, 1000)
STRANGER = (1001, 1001)
GROUP = 2000
FOLDERS = {"group folder": (GROUP, 0o2770), "sticky folder": (0, 0o1777)}
RECORD_SIZE = 40

CSV = b"Location,Name,Frequency,Mode\r\n1,POLICE,145.5,NFM\r\n"
OTHER_CSV = b"Location,Name,Frequency,Mode\r\n1,FIRE,162.475,NFM\r\n"
NIGHT = listing([export_line(1, b"145.50000", date=b"06/14/91"),
                 export_line(2, b"162.47500", date=b"06/14/91")])
SECRET_NIGHT = listing([export_line(1, b"433.92000", description=b"SECRET",
                                    date=b"06/15/91")])
BANKS = bytes(i * 7 % 251 for i in range(2 * 100 * RECORD_SIZE))
# logtally: listing, report, the "use the list" key, no squelch, at least 2
# hits, and the "add the thrown-away frequencies" key.
LOGTALLY_ANSWERS = b"night\nrep\ny\n2\ny"
REPORT = (b"Frequency      Hits  Sql    Mode          Description"
          b"             Date\r\n"
          b" 145.50000       7     5    NFM  POLICE                     "
          b"06/14/91\r\n")


def as_user(user, program):
    return [shutil.which("setpriv"), "--reuid=%d" % user[0],
            "--regid=%d" % user[1], "--groups=%d" % GROUP, program]


def set_id_bits(path):
    return os.lstat(path).st_mode & 0o7000


class Case(ProgramCase):

    def setUp(self):
        super().setUp()
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv")

    def enter(self, kind):
        """Makes the scratch folder a folder of `kind`, empty."""
        for name in os.listdir(self.folder):
            path = self.path(name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        owner_group, mode = FOLDERS[kind]
        os.chown(self.folder, 0, owner_group)
        os.chmod(self.folder, mode)

    def put(self, name, data, owner=OPERATOR, mode=0o644):
        """A file of `owner`'s, written anew."""
        if os.path.lexists(self.path(name)):
            os.remove(self.path(name))
        self.write(name, data)
        os.chown(self.path(name), owner[0], GROUP)
        os.chmod(self.path(name), mode)

    def link(self, name, target, owner):
        if os.path.lexists(self.path(name)):
            os.remove(self.path(name))
        os.symlink(target, self.path(name))
        os.lchown(self.path(name), *owner)

    def run_as(self, user, program, arguments=(), answers=b""):
        command = as_user(user, program)
        return process_case.run(command[0], self.folder, answers,
                                arguments=[*command[1:], *arguments])

    def snapshot(self):
        """Every entry but logtally's work file, which a failed run leaves
        for the next: its owner, its mode and its bytes (a link's target, a
        folder's names)."""
        result = {}
        for name in os.listdir(self.folder):
            if name == "temp$$$.aor":
                continue
            path = self.path(name)
            status = os.lstat(path)
            if os.path.islink(path):
                contents = os.readlink(path)
            elif os.path.isdir(path):
                contents = sorted(os.listdir(path))
            else:
                contents = self.read(name)
            result[name] = (status.st_uid, status.st_mode, contents)
        return result

    def private(self, name, data):
        """A file only the operator may read, in a folder only the operator
        may enter."""
        folder = tempfile.mkdtemp(prefix="private-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chown(path, *OPERATOR)
        os.chmod(path, 0o600)
        os.chown(folder, *OPERATOR)
        os.chmod(folder, 0o700)
        return path

    def assert_refused(self, done, program, message, before):
        """A tool's run that failed with `message` and changed nothing."""
        where = (os.path.basename(program), done.stderr)
        self.assertEqual(done.returncode, 2, where)
        self.assertIn(message, done.stderr, where)
        self.assertEqual(done.stdout, b"", where)
        self.assertEqual(self.snapshot(), before, where)


class SetIdBitsTest(Case):

    def test_a_copy_never_keeps_a_set_id_bit(self):
        for kind in FOLDERS:
            with self.subTest(folder=kind):
                self.enter(kind)
                self.put("l.csv", CSV)
                # A stranger's programs that everyone may write.
                self.put("ar3000.frr", BANKS, STRANGER, 0o6777)
                self.put("rep.out", b"old", STRANGER, 0o4666)
                self.put("NIGHT.PRN", NIGHT)
                before = self.snapshot()
                loaded = self.run_as(OPERATOR, BANKLOAD, ["-b", "1", "l.csv"])
                mapped = self.run_as(OPERATOR, HITMAP,
                                     ["--report", "rep.out", "NIGHT.PRN"])
                if kind == "sticky folder":
                    # Not the operator's to rename over.
                    self.assert_refused(loaded, BANKLOAD, b"Permission denied",
                                        before)
                    self.assert_refused(mapped, HITMAP, b"Permission denied",
                                        before)
                    continue
                self.assertEqual(loaded.returncode, 0, loaded.stderr)
                self.assertEqual(mapped.returncode, 0, mapped.stderr)
                for name, bits in (("ar3000.frr", 0o777),
                                   ("ar3000.bak", 0o777), ("rep.out", 0o666)):
                    status = os.lstat(self.path(name))
                    self.assertEqual(stat.S_IMODE(status.st_mode), bits, name)
                    self.assertEqual(status.st_uid, OPERATOR[0], name)
                self.assertEqual(self.read("ar3000.bak"), BANKS)

    def test_root_copies_the_folder_owners_link_to_a_program(self):
        outside = tempfile.mkdtemp(prefix="programs-")
        self.addCleanup(shutil.rmtree, outside)
        program = os.path.join(outside, "program")
        with open(program, "wb") as f:
            f.write(BANKS)
        os.chmod(program, 0o4755)
        os.chown(self.folder, *OPERATOR)
        os.chmod(self.folder, 0o755)
        self.put("l.csv", CSV)
        self.link("ar3000.frr", program, OPERATOR)
        done = self.run_program(BANKLOAD, arguments=["-b", "1", "l.csv"])
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ("ar3000.frr", "ar3000.bak"):
            status = os.lstat(self.path(name))
            self.assertTrue(stat.S_ISREG(status.st_mode), name)
            self.assertEqual((status.st_uid, stat.S_IMODE(status.st_mode)),
                             (0, 0o755), name)
        with open(program, "rb") as f:
            self.assertEqual(f.read(), BANKS)
        self.assertEqual(stat.S_IMODE(os.stat(program).st_mode), 0o4755)


class OutputIsInputTest(Case):

    def test_an_output_that_is_an_input_is_refused_before_any_read(self):
        cases = [
            # (program, arguments, standard input, message)
            (HITMAP, ["--html", "A.PRN", "B.PRN"], None,
             b"hitmap: option --html names a listing (A.PRN)\n"),
            (HITMAP, ["--html", "page.html", "--report", "./page.html",
                      "A.PRN"], None,
             b"hitmap: output ./page.html is the same file as output "
             b"page.html\n"),
            (HITMAP, ["--report", "alias", "A.PRN", "B.PRN"], None,
             b"hitmap: output alias is the same file as input A.PRN\n"),
            (HITMAP, ["--exclude", "exclude.aor", "--html", "exclude.aor",
                      "A.PRN"], None,
             b"hitmap: output exclude.aor is the same file as input "
             b"exclude.aor\n"),
            (BANKLOAD, ["-b", "1", "l.csv", "l.csv"], None,
             b"bankload: output l.csv is the same file as input l.csv\n"),
            (BANKLOAD, ["-n", "-b", "1", "alias", "ar3000.frr"], None,
             b"bankload: output ar3000.frr is the same file as input "
             b"alias\n"),
            (BANKLOAD, ["-b", "1", "ar3000.bak"], None,
             b"bankload: output ar3000.bak is the same file as input "
             b"ar3000.bak\n"),
            (BANKLOAD, ["-b", "1", "-", "l.csv"], "l.csv",
             b"bankload: output l.csv is the same file as input "
             b"(standard input)\n"),
        ]
        for kind in FOLDERS:
            for program, arguments, standard_input, message in cases:
                with self.subTest(folder=kind, arguments=arguments):
                    self.enter(kind)
                    self.put("A.PRN", NIGHT)
                    self.put("B.PRN", NIGHT)
                    self.put("page.html", b"old page")
                    self.put("exclude.aor", b"162.475\r\n")
                    self.put("l.csv", CSV)
                    self.put("ar3000.frr", BANKS)
                    self.put("ar3000.bak", CSV)
                    alias = "ar3000.frr" if program == BANKLOAD else "A.PRN"
                    self.link("alias", alias, OPERATOR)
                    before = self.snapshot()
                    command = as_user(OPERATOR, program) + arguments
                    with open(self.path(standard_input or "/dev/null"),
                              "rb") as given:
                        done = subprocess.run(
                            command, cwd=self.folder, stdin=given,
                            capture_output=True, timeout=process_case.TIMEOUT,
                            check=False)
                    self.assertTrue(done.stderr.startswith(message),
                                    done.stderr)
                    self.assert_refused(done, program, message, before)


class StrangersLinkTest(Case):

    def test_a_strangers_link_at_an_input_is_refused(self):
        cases = [
            # (program, arguments, name of the link, what it leads to)
            (HITMAP, ["--html", "page.html", "NIGHT.PRN", "NIGHT0615.PRN"],
             "NIGHT0615.PRN", SECRET_NIGHT),
            (HITMAP, ["--exclude", "exclude.aor", "NIGHT.PRN"],
             "exclude.aor", b"145.5\r\n"),
            (BANKLOAD, ["-b", "1", "other.csv"], "other.csv", OTHER_CSV),
            (BANKLOAD, ["-n", "-b", "1", "other.csv"], "other.csv",
             OTHER_CSV),
            (BANKLOAD, ["-n", "-b", "1", "l.csv", "theirs.frr"],
             "theirs.frr", BANKS),
            (BANKLIST, ["theirs.frr"], "theirs.frr", BANKS),
            (LOGBOOK, ["add", "NIGHT.PRN", "NIGHT0615.PRN"], "NIGHT0615.PRN",
             SECRET_NIGHT),
            (LOGBOOK, ["add", "--db", "their.db", "NIGHT.PRN"], "their.db",
             b""),
        ]
        for kind in FOLDERS:
            for program, arguments, name, data in cases:
                with self.subTest(folder=kind, arguments=arguments):
                    self.enter(kind)
                    self.put("NIGHT.PRN", NIGHT)
                    self.put("page.html", b"old page")
                    self.put("ar3000.frr", BANKS)
                    self.put("l.csv", CSV)
                    secret = self.private(name, data)
                    self.link(name, secret, STRANGER)
                    before = self.snapshot()
                    done = self.run_as(OPERATOR, program, arguments)
                    tool = os.path.basename(program).encode()
                    self.assert_refused(
                        done, program,
                        tool + b": " + name.encode() + b": Permission denied\n",
                        before)
                    # The operator's own link at the name is followed.
                    os.lchown(self.path(name), *OPERATOR)
                    done = self.run_as(OPERATOR, program, arguments)
                    self.assertEqual(done.returncode, 0, done.stderr)


class RenameTest(Case):
    """In a sticky folder only the owner of a name or of the folder may
    rename over it, whatever its mode."""

    def test_each_rename_is_checked_before_the_first(self):
        cases = [
            # (program, arguments, answers, the stranger's name, the
            # operator's files)
            (BANKLOAD, ["-b", "1", "l.csv"], b"", "ar3000.frr",
             {"l.csv": CSV, "ar3000.bak": b"older"}),
            (CHANLOAD, [], b"1\nrep\n", "ar3000.bak",
             {"REP.OUT": REPORT, "ar3000.frr": BANKS}),
            (LOGTALLY, [], LOGTALLY_ANSWERS, "exclude.aor",
             {"NIGHT.PRN": NIGHT, "REP.OUT": b"older report\r\n"}),
            (HITMAP, ["--html", "page.html", "--report", "rep.out",
                      "NIGHT.PRN"], b"", "rep.out",
             {"NIGHT.PRN": NIGHT, "page.html": b"old page"}),
        ]
        for kind in FOLDERS:
            for program, arguments, answers, name, files in cases:
                with self.subTest(folder=kind, program=program):
                    self.enter(kind)
                    for own, data in files.items():
                        self.put(own, data)
                    theirs = BANKS if name.startswith("ar3000") else \
                        b"162.475\r\n"
                    self.put(name, theirs, STRANGER, 0o666)
                    before = self.snapshot()
                    done = self.run_as(OPERATOR, program, arguments, answers)
                    tool = os.path.basename(program).encode()
                    if kind == "group folder":
                        self.assertEqual(done.returncode, 0, done.stdout)
                        self.assertEqual(
                            os.lstat(self.path(name)).st_uid, OPERATOR[0])
                    elif program in (LOGTALLY, CHANLOAD):
                        self.assertEqual(done.returncode, 1)
                        self.assertIn(b"\nPermission denied in module " +
                                      tool + b" at address ", done.stdout)
                        self.assertEqual(self.snapshot(), before)
                    else:
                        self.assert_refused(done, program,
                                            b"Permission denied", before)
                    self.assertEqual(
                        [n for n in os.listdir(self.folder)
                         if n.endswith(".$$$")], [])


class CommitTogetherTest(Case):

    def test_the_page_and_the_report_take_their_names_together(self):
        self.enter("group folder")
        self.put("NIGHT.PRN", NIGHT)
        self.put("page.html", b"old page")
        self.put("rep.out", b"old report")
        os.mkdir(self.path("folder"))
        os.chown(self.path("folder"), *OPERATOR)
        # The report, or the page, cannot be written once the other is
        # done; root's file is not the operator's to replace.
        self.put("root.out", b"root's", (0, 0), 0o644)
        for arguments in (["--html", "page.html", "--report", "folder"],
                          ["--html", "page.html", "--report", "root.out"],
                          ["--html", "root.out", "--report", "rep.out"]):
            with self.subTest(arguments=arguments):
                before = self.snapshot()
                done = self.run_as(OPERATOR, HITMAP, arguments + ["NIGHT.PRN"])
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(self.snapshot(), before)
        done = self.run_as(OPERATOR, HITMAP, ["--html", "page.html",
                                              "--report", "rep.out",
                                              "NIGHT.PRN"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(self.read("page.html").startswith(b"<!DOCTYPE html>"))
        self.assertTrue(self.read("rep.out").startswith(b"Frequency "))


class BackupTest(ProgramCase):

    def load(self, csv_text, *bank_file):
        self.write("l.csv", csv_text)
        done = self.run_program(BANKLOAD, arguments=["-b", "1", "l.csv",
                                                     *bank_file])
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_each_bank_file_keeps_a_backup_of_its_own(self):
        self.write("ar3000.frr", BANKS)
        self.write("ar3000.bak", b"an older generation")
        self.load(CSV, "other.frr")
        self.assertFalse(self.exists("other.bak"), "nothing to keep")
        first = self.read("other.frr")
        self.load(OTHER_CSV, "other.frr")
        self.assertEqual(self.read("other.bak"), first)
        second = self.read("other.frr")
        self.load(CSV, "other.frr")
        self.assertEqual(self.read("other.bak"), second)
        self.assertEqual(self.read("other.frr"), first)
        self.assertEqual(self.read("ar3000.bak"), b"an older generation")
        diff = self.run_program(BANKLIST, arguments=["--diff", "other.bak",
                                                     "other.frr"])
        self.assertEqual(diff.returncode, 1, diff.stderr)
        self.assertIn(b"162.47500", diff.stdout)
        # The default bank file, in any letter case, keeps ar3000.bak.
        os.rename(self.path("ar3000.frr"), self.path("AR3000.FRR"))
        self.load(CSV)
        self.assertEqual(self.read("ar3000.bak"), BANKS)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["AR3000.FRR", "ar3000.bak", "l.csv", "other.bak",
                          "other.frr"])


class NamesTest(ProgramCase):

    def test_a_name_in_any_language_is_the_file_of_that_name(self):
        names = ["café.frr".encode(), "日本.frr".encode(), b"caf\xe9.frr",
                 b"a+b;c=d.frr"]
        self.write("l.csv", CSV)
        for name in names:
            with self.subTest(name=name):
                for _ in range(2):
                    done = self.run_program(BANKLOAD,
                                            arguments=[b"-b", b"1", b"l.csv",
                                                       name])
                    self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(name, os.listdir(os.fsencode(self.folder)))
                self.assertIn(name[:-4] + b".bak",
                              os.listdir(os.fsencode(self.folder)))
                shown = self.run_program(BANKLIST, arguments=[b"-b", b"1",
                                                              name])
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertIn(b"145.50000  NFM  POLICE", shown.stdout)
        # Letter case a-z aside, the name is the one given.
        shown = self.run_program(BANKLIST, arguments=["CAFé.FRR".encode()])
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.write("nuit d'été.PRN", NIGHT)
        self.write("exclusión.aor", b"162.475\r\n")
        done = self.run_program(HITMAP, arguments=[
            "--exclude", "exclusión.aor", "--report", "écoute.out",
            "nuit d'été.PRN"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"145.50000", self.read("écoute.out"))
        self.assertNotIn(b"162.47500", self.read("écoute.out"))


class WordingTest(ProgramCase):

    def test_a_missing_file_or_a_folder_reads_alike_for_every_input(self):
        os.mkdir(self.path("folder"))
        self.write("A.PRN", NIGHT)
        self.write("l.csv", CSV)
        for missing, reason in (("none", b"No such file or directory"),
                                ("folder", b"Is a directory")):
            cases = [
                (HITMAP, [missing]),
                (HITMAP, ["--exclude", missing, "A.PRN"]),
                (BANKLOAD, ["-b", "1", missing]),
                (BANKLOAD, ["-n", "-b", "1", "l.csv", missing]),
                (BANKLIST, [missing]),
                (BANKLIST, ["--diff", missing]),
                (LOGBOOK, ["add", "A.PRN", missing]),
                (LOGBOOK, ["list", "--db", missing]),
                (LOGBOOK, ["news", "--exclude", missing]),
            ]
            for program, arguments in cases:
                with self.subTest(arguments=arguments):
                    done = self.run_program(program, arguments=arguments)
                    tool = os.path.basename(program).encode()
                    if program == BANKLOAD and "-n" in arguments:
                        if missing == "none":
                            # A dry run takes a missing bank file as empty.
                            self.assertEqual(done.returncode, 0, done.stderr)
                            continue
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(done.stderr, tool + b": " +
                                     missing.encode() + b": " + reason + b"\n")


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP",
                      "BANKLOAD", "LOGBOOK")
