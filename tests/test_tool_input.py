#!/usr/bin/env python3
"""banklist, hitmap, bankload and logbook on hostile input: names and
fields with escape sequences, TAB, NUL and stray bytes, fields of
megabytes, endless and oversized files, formulas for a spreadsheet, a tight
address space.

Usage: test_tool_input.py LOGTALLY CHANLOAD BANKLIST HITMAP BANKLOAD LOGBOOK
"""

import os
import resource
import subprocess

import process_case
from bank_record import BANK_HEADER, EMPTY, RECORD_SIZE, channel_record
from export_listing import export_line, listing
from process_case import ProgramCase

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""
BANKLOAD = ""
LOGBOOK = ""

LIMIT = 4 << 20

# A name with an escape sequence that clears the screen, and how the tools
# show it.
ESCAPE_NAME = b"NIGHT\x1b[2J.PRN"
ESCAPE_SHOWN = b"'NIGHT'$'\\033''[2J.PRN'"
HOSTILE_NAMES = [  # name, as messages show it
    (ESCAPE_NAME, ESCAPE_SHOWN),
    (b"a\tb.csv", b"'a'$'\\t''b.csv'"),
    (b"\x9b31m.frr", b"$'\\233''31m.frr'"),
    (b"c1\xc2\x9b.frr", b"'c1'$'\\302\\233''.frr'"),
    (b"it's\x07", b"'it'\\''s'$'\\a'"),
]


def bank_file(descriptions, mode=b"N"):
    """Bank 1 holding a channel for each description, from 146.52 MHz."""
    data = bytearray(EMPTY * 1600)
    for i, description in enumerate(descriptions):
        data[i * RECORD_SIZE:(i + 1) * RECORD_SIZE] = channel_record(
            14652000 + i * 500, mode, description)
    return bytes(data)


def sanitized(program):
    """A sanitizer's runtime reserves terabytes of address space: such a
    build cannot run under an address space limit."""
    with open(program, "rb") as f:
        data = f.read()
    return b"__asan_init" in data or b"__tsan_init" in data


def limit_address_space(megabytes):
    def limit():
        size = megabytes << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))
    return limit


class HostileCase(ProgramCase):

    def assert_safe(self, text, line_ends=b"\n", where=""):
        """No byte a terminal takes as a control but the line ends."""
        controls = sorted({b for b in text if (b < 0x20 or b == 0x7f) and
                           b not in line_ends})
        self.assertEqual(controls, [], where)
        self.assertNotIn(b"\xc2\x9b", text, where)

    def run_tool(self, program, arguments, status, answers=b"", **options):
        done = self.run_program(program, answers, arguments, **options)
        where = "%s %r\nstdout: %r\nstderr: %r" % (
            os.path.basename(program), arguments, done.stdout[-500:],
            done.stderr[-1000:])
        for mark in process_case.SANITIZER_MARKS:
            self.assertNotIn(mark, done.stderr, where)
        self.assertEqual(done.returncode, status, where)
        return done


class NamesTest(HostileCase):

    def test_names_in_every_tool_s_messages_are_escaped(self):
        self.write("bank.csv", BANK_HEADER + b"1,1,146.52,NFM,X\r\n")
        for name, shown in HOSTILE_NAMES:
            os.mkdir(self.path(name.decode("utf-8", "surrogateescape") +
                               ".dir"))
            folder = name + b".dir"
            cases = [  # program, arguments, status, standard error
                (HITMAP, [name], 2,
                 b"hitmap: " + shown + b": No such file or directory\n"),
                (HITMAP, ["--exclude", name, "bank.csv"], 2, None),
                (BANKLIST, [name], 2,
                 b"banklist: " + shown + b": No such file or directory\n"),
                (BANKLOAD, ["-b", "1", name], 2,
                 b"bankload: " + shown + b": No such file or directory\n"),
                (BANKLOAD, ["-b", "1", "bank.csv", folder], 2, None),
                (HITMAP, ["--html", folder, "bank.csv"], 2, None),
                (HITMAP, ["--" + name.decode("utf-8", "surrogateescape"),
                          "x"], 2, None),
                (HITMAP, ["--from", name, "x"], 2, None),
                (BANKLOAD, ["-b", name, "x"], 2, None),
                (BANKLOAD, ["-b", "1", "--format", name, "x"], 2, None),
                (LOGBOOK, ["add", name], 2,
                 b"logbook: " + shown + b": No such file or directory\n"),
                (LOGBOOK, ["list", "--db", folder], 2, None),
                (LOGBOOK, [name], 2, None),
                (LOGBOOK, ["news", "--nights", name], 2, None),
            ]
            for program, arguments, status, error in cases:
                with self.subTest(name=name, arguments=arguments):
                    done = self.run_tool(program, arguments, status)
                    self.assert_safe(done.stderr)
                    self.assertNotIn(name, done.stderr)
                    if error is not None:
                        self.assertEqual(done.stderr, error)
        # The escape sequence as the bank file, written through: its name
        # as a whole in a message.
        done = self.run_tool(BANKLOAD, ["-b", "1", "bank.csv",
                                        ESCAPE_NAME + b".dir"], 2)
        self.assertEqual(done.stderr, b"bankload: 'NIGHT'$'\\033''[2J.PRN"
                         b".dir' not written: Path/File access error\n")


class FieldsTest(HostileCase):

    def test_csv_fields_in_bankload_s_messages_are_escaped_and_cut(self):
        long_field = b"\x1b[31m" + b"D" * (2 << 20)
        rows = [
            b"1,1,146\x1b[2J,NFM,X",
            b"1,2,146.5,N\tM,X",
            b"1,3,146.5,NFM," + long_field,
            b"1,\x00,146.5,NFM,X",
            b"\x1b]0;owned\x07,1,146.5,NFM,X",
            b"1,4,1" + b"0" * (1 << 19) + b",NFM,X",
        ]
        self.write("hostile.csv", BANK_HEADER + b"\r\n".join(rows) + b"\r\n")
        done = self.run_tool(BANKLOAD, ["-b", "1", "-n", "hostile.csv"], 1)
        self.assert_safe(done.stderr)
        self.assertLess(len(done.stderr), 2000)
        lines = done.stderr.split(b"\n")
        for line in [
                b"hostile.csv:2: frequency '146'$'\\033''[2J' is not a number "
                b"of MHz",
                b"hostile.csv:3: unknown mode 'N'$'\\t''M' (NFM, AM, WFM, CW, "
                b"LSB or USB)",
                b"hostile.csv:4: warning: description $'\\033''[31m" +
                b"D" * 35 + b"'... has characters that code page 437 lacks; "
                b"stored as '?[31m" + b"D" * 20 + b"'",
                b"hostile.csv:5: channel $'\\000' is not 1 to 100",
                b"hostile.csv:6: bank $'\\033'']0;owned'$'\\a' is not 1 to 16",
                b"hostile.csv:7: frequency '1" + b"0" * 39 + b"'... MHz is "
                b"outside the receiver's range of 0.1 to 2036 MHz"]:
            self.assertIn(line, lines)
        # A field of 10 MB makes the file too large to read.
        self.write("ten.csv", BANK_HEADER + b"1,1,146.5,NFM," +
                   b"D" * (10 << 20) + b"\r\n")
        done = self.run_tool(BANKLOAD, ["-b", "1", "ten.csv"], 2)
        self.assertEqual(done.stderr, b"bankload: ten.csv: larger than 4 MiB\n")
        self.assertFalse(self.exists("ar3000.frr"))

    def test_hitmap_shows_control_bytes_as_glyphs_everywhere(self):
        description = b"\x1b[2J\tTAB\x00NUL\x7f\x9b"
        lines = [export_line(1, b"146.52000", b"\x1b", description),
                 export_line(2, b"146.53000", b"\x9b", b"=SUM(A1)"),
                 export_line(3, b"146.54000", b"N", b"X" * (10 << 20))]
        self.write("h.PRN", listing(lines))
        outputs = []
        for arguments, environment in (
                ([], {"LC_ALL": "C.UTF-8"}), ([], {"LC_ALL": "C"}),
                (["--csv"], {}), (["--safe-csv"], {})):
            done = self.run_tool(HITMAP, arguments + ["h.PRN"], 0,
                                 env=dict(os.environ, **environment))
            self.assert_safe(done.stdout, b"\r\n", arguments)
            self.assert_safe(done.stderr, b"\n", arguments)
            outputs.append(done.stdout)
        # A listing's zero bytes are dropped as it is read.
        self.assertIn("←[2J○TABNUL⌂¢".encode(), outputs[2])
        self.assertIn(b",=SUM(A1),", outputs[2])
        self.assertIn(b",'=SUM(A1),", outputs[3])
        self.run_tool(HITMAP, ["--html", "h.html", "h.PRN"], 0)
        page = self.read("h.html")
        self.assert_safe(page, b"\n")
        self.assertIn(
            "<td data-label=\"Description\">←[2J○TABNUL⌂¢</td>".encode(), page)

    def test_banklist_shows_control_bytes_as_glyphs_everywhere(self):
        self.write("ar3000.frr", bank_file(
            [b"\x1b[2J\tTAB\x00NUL", b"\x1b]0;x\x07"], mode=b"\x1b"))
        self.write("old.frr", bank_file([]))
        for arguments in ([], ["-b", "1"], ["--csv"], ["--csv", "--channels"],
                          ["--safe-csv"], ["--diff", "old.frr"]):
            with self.subTest(arguments=arguments):
                done = self.run_tool(BANKLIST, arguments,
                                     1 if "--diff" in arguments else 0)
                self.assert_safe(done.stdout, b"\r\n", arguments)
                self.assert_safe(done.stderr, b"\n", arguments)
                # A CSV writes 00h as the symbol for null, to read back.
                glyphs = "←[2J○TAB␀NUL" if "csv" in str(arguments) else \
                    "←[2J○TAB NUL"
                self.assertIn(glyphs.encode(), done.stdout)


class SafeCsvTest(HostileCase):
    """Descriptions a spreadsheet would run go out marked and come back."""

    DESCRIPTIONS = [b"-5 DB PAD", b"=1+2", b"+CALL", b"@SUM(A1)", b"'=X",
                    b"'76 CHEVY", b"''", b" =BLANK FIRST"]

    def test_a_safe_export_loads_back_byte_for_byte(self):
        before = bank_file(self.DESCRIPTIONS)
        self.write("ar3000.frr", before)
        safe = self.run_tool(BANKLIST, ["--safe-csv", "-b", "1"], 0).stdout
        rows = safe.split(b"\r\n")[1:len(self.DESCRIPTIONS) + 1]
        self.assertEqual([row.split(b",", 4)[4] for row in rows], [
            b"'-5 DB PAD", b"'=1+2", b"'+CALL", b"'@SUM(A1)", b"''=X",
            b"'76 CHEVY", b"'''", b" =BLANK FIRST"])
        # Frequencies stay numbers.
        self.assertEqual(rows[0].split(b",")[2], b"146.52000")
        for arguments in (["--safe-csv"], ["--csv"],
                          ["--safe-csv", "--channels"], ["--csv", "--channels"]):
            with self.subTest(arguments=arguments):
                exported = self.run_tool(BANKLIST, arguments + ["-b", "1"], 0)
                self.write("copy.frr", bank_file([]))
                self.run_tool(BANKLOAD, ["-b", "1", "-", "copy.frr"], 0,
                              answers=exported.stdout)
                self.assertEqual(self.read("copy.frr")[:100 * RECORD_SIZE],
                                 before[:100 * RECORD_SIZE])


class MemoryTest(HostileCase):
    """Every tool ends cleanly within a small address space."""

    def setUp(self):
        super().setUp()
        for program in (BANKLIST, HITMAP, BANKLOAD):
            if sanitized(program):
                self.skipTest("a sanitized build cannot run under ulimit -v")

    def test_oversized_and_endless_inputs_end_cleanly(self):
        self.write("past.csv", BANK_HEADER + b"\r\n" * LIMIT)
        self.write("ends.csv", BANK_HEADER + b"\n" * (LIMIT - 100))
        self.write("faults.csv", BANK_HEADER + b"1,1,x,,\n" * (LIMIT // 9))
        self.write("far.PRN", listing([
            export_line(1, b"146.52000", date=b"01/01/70", time=b"13:00:00"),
            export_line(2, b"146.52000", date=b"12/31/69", time=b"13:00:00")]))
        zero = open("/dev/zero", "rb")
        self.addCleanup(zero.close)
        cases = [  # program, arguments, stdin, status, standard error
            (BANKLOAD, ["-b", "1", "-n", "past.csv"], None, 2,
             b"bankload: past.csv: larger than 4 MiB\n"),
            (BANKLOAD, ["-b", "1", "-n", "/dev/zero"], None, 2,
             b"bankload: /dev/zero: larger than 4 MiB\n"),
            (BANKLOAD, ["-b", "1", "-n", "-"], zero, 2,
             b"bankload: (standard input): larger than 4 MiB\n"),
            (BANKLIST, ["/dev/zero"], None, 2,
             b"banklist: /dev/zero: larger than 4 MiB\n"),
            (BANKLOAD, ["-b", "1", "-n", "ends.csv"], None, 1,
             b"ends.csv:1: no row of bank 1\n"
             b"bankload: 1 error in ends.csv; nothing written\n"),
            (HITMAP, ["--html", "far.html", "far.PRN"], None, 0,
             b""),
        ]
        for program, arguments, stdin, status, error in cases:
            with self.subTest(arguments=arguments):
                done = self.run_tool(program, arguments, status,
                                     stdin=stdin, answers=None,
                                     preexec_fn=limit_address_space(64))
                self.assertEqual(done.stderr, error)
        done = self.run_tool(BANKLOAD, ["-b", "1", "-n", "faults.csv"], 1,
                             preexec_fn=limit_address_space(64))
        self.assertEqual(len(done.stderr.split(b"\n")), 100 + 3)
        self.assertRegex(done.stderr, rb"bankload: \d+ more messages about "
                         rb"faults.csv not shown\n")
        # Two nights and the hundred years between as one column: a page of
        # a few kilobytes.
        page = self.read("far.html")
        self.assertLess(len(page), 10000)
        # Cells: three nights, the one hour heard, the channel's eight.
        self.assertEqual(page.count(b"<td"), 3 + 1 + 8)

    def test_memory_that_cannot_be_had_is_out_of_memory(self):
        # 200,000 channels need more than 64 MB.
        self.write("many.PRN", listing(
            export_line(n, b"%d.%05d" % (100 + n // 1000, n % 1000 * 5))
            for n in range(200000)))
        done = self.run_tool(HITMAP, ["many.PRN"], 2,
                             preexec_fn=limit_address_space(64))
        self.assertEqual(done.stderr, b"hitmap: Out of memory\n")
        self.assertEqual(done.stdout, b"")


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP",
                      "BANKLOAD", "LOGBOOK")
