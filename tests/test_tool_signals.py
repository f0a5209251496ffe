#!/usr/bin/env python3
"""Signals in banklist, hitmap and bankload: SIGINT, SIGTERM and SIGHUP
end a run through its failure path with 128 + the signal, wherever it
waits or works; SIGTERM and SIGKILL at many points of a run leave every
file old or new and whole, and no temporary after the next run.

Usage: test_tool_signals.py LOGTALLY CHANLOAD BANKLIST HITMAP BANKLOAD LOGBOOK
"""

import fcntl
import os
import resource
import signal
import struct
import subprocess
import termios
import time

import process_case
from bank_record import BANK_HEADER
from export_listing import export_line, listing
from process_case import TIMEOUT, ProgramCase, poll

LOGTALLY = ""
CHANLOAD = ""
BANKLIST = ""
HITMAP = ""
BANKLOAD = ""
LOGBOOK = ""

F_SETPIPE_SZ = 1031


def temporaries(folder):
    return sorted(name for name in os.listdir(folder)
                  if name.endswith(".$$$"))


def bank_rows(bank, count, base=14652000):
    return b"".join(b"%d,%d,%.5f,NFM,CHANNEL %d\r\n" %
                    (bank, c, (base + c * 500) / 100000, c)
                    for c in range(1, count + 1))


class SignalCase(ProgramCase):

    def start(self, program, arguments, **options):
        options.setdefault("stdin", subprocess.DEVNULL)
        options.setdefault("stdout", subprocess.PIPE)
        options.setdefault("stderr", subprocess.PIPE)
        process = subprocess.Popen([program, *arguments], cwd=self.folder,
                                   **options)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def assert_interrupted(self, process, signal_number, name, out=b""):
        """The run ended through its failure path after `signal_number`."""
        got_out, err = process.communicate(timeout=TIMEOUT)
        for mark in process_case.SANITIZER_MARKS:
            self.assertNotIn(mark, err)
        self.assertEqual(process.returncode, 128 + signal_number, err)
        self.assertTrue(err.endswith(name + b": interrupted\n"), err)
        if out is not None:
            self.assertEqual(got_out, out)

    def wait_blocked(self, process, program):
        """Until the program (after its exec) sleeps in a system call."""
        def blocked():
            try:
                with open("/proc/%d/stat" % process.pid) as stat:
                    fields = stat.read()
            except OSError:
                return True
            comm = fields[fields.index("(") + 1:fields.rindex(")")]
            state = fields[fields.rindex(")") + 2]
            return comm == os.path.basename(program)[:15] and state == "S"
        self.assertTrue(poll(blocked, TIMEOUT, interval=0.01))

    def wait_reading(self, process):
        """Until the process has read more than 64 KiB."""
        def reading():
            try:
                with open("/proc/%d/io" % process.pid) as io:
                    read = int(io.read().split("rchar: ")[1].split()[0])
            except OSError:
                return True
            return read > 1 << 16
        poll(reading, TIMEOUT)


class WaitingTest(SignalCase):
    """A run waiting for its input ends at each signal."""

    def test_each_tool_ends_at_each_signal_while_its_input_waits(self):
        os.mkfifo(self.path("fifo"))
        tools = [  # program, arguments (the FIFO or standard input)
            (BANKLIST, ["fifo"]),
            (HITMAP, ["fifo"]),
            (BANKLOAD, ["-b", "1", "-"]),
            (BANKLOAD, ["-b", "1", "-n", "fifo"]),
        ]
        for program, arguments in tools:
            for signal_number in (signal.SIGINT, signal.SIGTERM,
                                  signal.SIGHUP):
                with self.subTest(program=program, arguments=arguments,
                                  signal=signal_number):
                    process = self.start(program, arguments,
                                         stdin=subprocess.PIPE)
                    # Its open of the FIFO or read of the pipe blocks.
                    self.wait_blocked(process, program)
                    process.send_signal(signal_number)
                    name = os.path.basename(program).encode()
                    self.assert_interrupted(process, signal_number, name)
                    process.stdin.close()
        self.assertEqual(temporaries(self.folder), [])

    def test_an_endless_input_ends_at_a_signal(self):
        self.write("x.PRN", listing([export_line(1, b"146.52000")]))
        for arguments in (["/dev/zero"], ["--exclude", "/dev/zero", "x.PRN"]):
            with self.subTest(arguments=arguments):
                process = self.start(HITMAP, arguments)
                self.wait_reading(process)
                process.terminate()
                self.assert_interrupted(process, signal.SIGTERM, b"hitmap")

    def test_a_signal_ends_the_threads_reading_listings(self):
        # Listings of a terabyte of nothing (sparse: zero bytes, dropped),
        # read by worker threads when the signal comes.
        self.write("x.PRN", listing([export_line(1, b"146.52000")]))
        for name in ("big1.PRN", "big2.PRN"):
            with open(self.path(name), "wb") as f:
                f.truncate(1 << 40)
        listings = ["x.PRN", "big1.PRN", "big2.PRN", "x2.PRN"]
        self.write("x2.PRN", listing([export_line(1, b"14.23")]))
        for program, arguments in ((HITMAP, ["--jobs", "3"]),
                                   (LOGBOOK, ["add", "--jobs", "3"])):
            for signal_number in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(program=program, signal=signal_number):
                    process = self.start(program, arguments + listings)
                    self.wait_reading(process)
                    process.send_signal(signal_number)
                    self.assert_interrupted(
                        process, signal_number,
                        os.path.basename(program).encode())
        self.assertEqual(temporaries(self.folder), [])
        self.assertFalse(os.path.exists(self.path("logbook.db")))

    def test_a_full_output_pipe_ends_at_a_signal(self):
        self.write("big.PRN", listing(
            export_line(n, b"%d.%05d" % (100 + n // 100, n % 100 * 500))
            for n in range(2000)))
        data = b"".join(struct.pack("<i", 14652000 + n * 500) + b"NNN" +
                        b"\0" * 8 + b"CHANNEL %-17d" % n for n in range(1600))
        self.write("ar3000.frr", data)
        self.write("bank.csv", BANK_HEADER + bank_rows(1, 100))
        tools = [
            (HITMAP, ["big.PRN"]),
            (BANKLIST, ["--csv"]),
            (BANKLOAD, ["-b", "1", "-n", "bank.csv"]),
        ]
        for program, arguments in tools:
            with self.subTest(program=program):
                read_end, write_end = os.pipe()
                fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
                process = self.start(program, arguments, stdout=write_end)
                os.close(write_end)
                self.addCleanup(os.close, read_end)

                def full():
                    waiting = bytearray(4)
                    fcntl.ioctl(read_end, termios.FIONREAD, waiting)
                    return int.from_bytes(waiting, "little") >= 4096
                self.assertTrue(poll(full, TIMEOUT))
                time.sleep(0.05)
                self.assertIsNone(process.poll())
                process.terminate()
                self.assert_interrupted(
                    process, signal.SIGTERM,
                    os.path.basename(program).encode(), out=None)
        self.assertEqual(self.read("ar3000.frr"), data)


class KillTest(SignalCase):
    """SIGTERM and SIGKILL at many points of a run."""

    POINTS = 12

    def kill_at_points(self, program, arguments, outputs, signal_number):
        """Runs the program once to the end for the new outputs, then
        `POINTS` times with `signal_number` sent at points spread over a
        run; after each, every output is its old or its new bytes."""
        old = {name: b"old " + name.encode() for name in outputs}
        for name, data in old.items():
            self.write(name, data)
        started = time.monotonic()
        done = self.run_ok(program, arguments=arguments)
        duration = time.monotonic() - started
        new = {name: self.read(name) for name in outputs}
        self.assertNotEqual(new, old)
        outcomes = set()
        for point in range(self.POINTS):
            for name, data in old.items():
                self.write(name, data)
            process = self.start(program, arguments)
            time.sleep(duration * point / (self.POINTS - 2))
            process.send_signal(signal_number)
            out, err = process.communicate(timeout=TIMEOUT)
            outcomes.add(process.returncode)
            for name in outputs:
                self.assertIn(self.read(name), (old[name], new[name]),
                              (name, point))
            if process.returncode == 0:
                self.assertEqual(out, done.stdout)
            elif process.returncode == -signal.SIGTERM:
                # Before its handlers were installed: nothing was done.
                self.assertEqual((out, err), (b"", b""))
                self.assertEqual(temporaries(self.folder), [])
            elif signal_number == signal.SIGTERM:
                self.assertEqual(process.returncode, 128 + signal_number, err)
                # The outputs are committed before standard output is
                # written; a signal while it is written cuts it short.
                self.assertTrue(done.stdout.startswith(out), point)
                if out:
                    for name in outputs:
                        self.assertEqual(self.read(name), new[name], point)
                self.assertEqual(temporaries(self.folder), [], point)
            else:
                self.assertEqual(process.returncode, -signal_number)
        # The run after: as an uninterrupted one, nothing left over.
        self.run_ok(program, arguments=arguments)
        self.assertEqual(temporaries(self.folder), [])
        for name in outputs:
            self.assertEqual(self.read(name), new[name])
        return outcomes

    def test_hitmap_killed_anywhere_leaves_its_page_and_report_whole(self):
        for night in range(1, 21):
            self.write("N%02d.PRN" % night, listing(
                export_line(n, b"%d.%05d" % (140 + n % 400, n % 7 * 500),
                            date=b"06/%02d/91" % night, time=b"23:00:00")
                for n in range(20000)))
        arguments = ["--html", "page.html", "--report", "REP.OUT", "--top",
                     "300"] + ["N%02d.PRN" % n for n in range(1, 21)]
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=signal_number):
                outcomes = self.kill_at_points(HITMAP, arguments,
                                               ["page.html", "REP.OUT"],
                                               signal_number)
                self.assertIn(128 + signal_number
                              if signal_number == signal.SIGTERM
                              else -signal_number, outcomes)

    def test_bankload_killed_anywhere_leaves_the_bank_file_whole(self):
        # Blank lines after the rows make the reading take a while.
        self.write("bank.csv", BANK_HEADER + bank_rows(2, 100) +
                   b"\r\n" * 1500000)
        arguments = ["-b", "2", "bank.csv", "bank.frr"]
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=signal_number):
                outcomes = self.kill_at_points(
                    BANKLOAD, arguments, ["bank.frr"], signal_number)
                self.assertIn(128 + signal_number
                              if signal_number == signal.SIGTERM
                              else -signal_number, outcomes)

    def test_a_full_disk_ends_hitmap_without_a_temporary(self):
        self.write("x.PRN", listing(export_line(n, b"146.%05d" % n)
                                    for n in range(500)))

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))
        done = self.run_program(HITMAP, b"", ["--html", "page.html", "x.PRN"],
                                preexec_fn=small_files)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr, b"hitmap: page.html: Disk full\n")
        self.assertEqual(os.listdir(self.folder), ["x.PRN"])


if __name__ == "__main__":
    process_case.main(globals(), "LOGTALLY", "CHANLOAD", "BANKLIST", "HITMAP",
                      "BANKLOAD", "LOGBOOK")
