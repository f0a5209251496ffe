#!/usr/bin/env python3
"""Runs random cases through two builds and compares what they leave.

Usage: differential.py BEFORE_BUILD AFTER_BUILD [CASES [SEED]]

Each build folder holds logtally, chanload, banklist, bankload and hitmap.
A case is a random folder (a listing, maybe an exclusion list, an old
report, a bank file of any size, a CSV of channels) and random answers and
options; it is copied once for each build and run through pipes: logtally,
then chanload on a report (the one logtally wrote or a random one), then
banklist in one of its modes, bankload with the CSV, and hitmap over the
listing.  Every file the
folder ends with, standard output, standard error and the exit status of
each program must be the same bytes.  Both builds run in a folder of the
same path.  Masked are the code after "at address", a hash of the source
file and line of the failing call, which moves with every edit of the
sources, and the free space that the folder listing shows.

Exit status 0 when every case agrees; otherwise the first differences are
printed and the status is 1.
"""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "tests"))
from export_listing import CRLF, export_line  # noqa: E402

MODES = b"NAWCLUX "
ADDRESS = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}")
# The free space of the file system that "@" shows changes between runs.
FREE = re.compile(rb" \d+ Bytes free")


def random_text(rng, length, alphabet=None):
    if alphabet is None:
        return bytes(rng.randrange(256) for _ in range(length))
    return bytes(rng.choice(alphabet) for _ in range(length))


def random_listing(rng):
    pool_size = rng.choice([1, 3, 20, 200, 2000])
    pool = []
    for _ in range(pool_size):
        shape = rng.random()
        if shape < 0.7:
            pool.append(b"%d.%05d" % (rng.randrange(1, 2000),
                                       rng.randrange(100000)))
        elif shape < 0.85:
            pool.append(b"%d.%d" % (rng.randrange(1, 999), rng.randrange(99)))
        else:
            pool.append(random_text(rng, rng.randrange(0, 11),
                                    b" 0123456789.-E\x82\xb0"))
    lines = [b"Line  FREQUENCY  M   DESCRIPTION               DATE     "
             b"TIME     SQL", b""]
    count = rng.choice([0, 1, 5, 50, 400, 3000])
    for number in range(1, count + 1):
        kind = rng.random()
        if kind < 0.9:
            lines.append(export_line(
                number, rng.choice(pool), bytes([rng.choice(MODES)]),
                random_text(rng, rng.randrange(0, 30),
                            b"ABCDEFGH XYZ0123\x82\x94\xe1"),
                b"06/14/91", b"23:%02d:%02d" % (number % 60, number % 37),
                b"%d" % rng.randrange(-5, 140)))
        elif kind < 0.95:
            lines.append(random_text(rng, rng.randrange(0, 90)).replace(
                b"\n", b" ").replace(b"\r", b" "))
        else:
            lines.append(b"")
    ending = rng.choice([CRLF, b"\n", b""])
    data = b"".join(line + CRLF for line in lines)
    if ending != CRLF and data:
        data = data[:-2] + ending
    return data


def random_exclusions(rng):
    items = []
    for _ in range(rng.randrange(0, 40)):
        items.append(b"%d.%d" % (rng.randrange(1, 2000), rng.randrange(999)))
    if rng.random() < 0.2:
        items.append(b'"1,2,3"')
    return b",".join(items[: len(items) // 2]) + CRLF + CRLF.join(
        items[len(items) // 2:]) + CRLF


# Number answers that are asked again.
REFUSED_NUMBERS = (b"x", b"5%", b"40000", b"1e2")


def random_number_answer(rng):
    return rng.choice([b"", b"0", b"3", b"10", b"-2", b"40000", b"x", b"5%",
                       b"2.7", b" 7 ", b"1e2", b"&H10"])


def random_report(rng):
    lines = []
    for _ in range(rng.randrange(0, 130)):
        if rng.random() < 0.9:
            lines.append(b" %-10s %s  %5d %5d %-25s 06/14/91" % (
                b"%d.%05d" % (rng.randrange(1, 2000), rng.randrange(100000)),
                bytes([rng.choice(MODES)]), rng.randrange(99),
                rng.randrange(999), random_text(rng, 10, b"ABC \x82")))
        else:
            lines.append(random_text(rng, rng.randrange(60), b"* .,0123ab"))
    return b"".join(line + CRLF for line in lines)


def random_channels_csv(rng, bank):
    rows = [b"bank,channel,frequency_mhz,mode,description"]
    if rng.random() < 0.5:
        for channel in rng.sample(range(1, 101), rng.randrange(0, 60)):
            rows.append(b"%s,%d,%d.%05d,%s,%s" % (
                bank.encode(), channel, rng.randrange(1, 2036),
                rng.randrange(100000),
                rng.choice([b"NFM", b"WFM", b"AM", b"USB", b"LSB", b"CW"]),
                random_text(rng, rng.randrange(0, 16), b"AB CD=-1")))
        return b"".join(row + CRLF for row in rows)
    if rng.random() < 0.2:
        rows = [rng.choice([b"", b"frequency,mode", b"bank;channel"])]
    for _ in range(rng.randrange(0, 120)):
        if rng.random() < 0.9:
            rows.append(b"%d,%d,%s,%s,%s" % (
                rng.randrange(0, 18), rng.randrange(0, 102),
                rng.choice([b"%d.%05d" % (rng.randrange(0, 2100),
                                          rng.randrange(100000)),
                            b"%d.%d" % (rng.randrange(1, 999),
                                        rng.randrange(99)),
                            b"", b"0.00000", b"x"]),
                rng.choice([b"NFM", b"WFM", b"AM", b"USB", b"LSB", b"CW",
                            b"", b"FM"]),
                random_text(rng, rng.randrange(0, 20), b'AB ,"=\x82x')))
        else:
            rows.append(random_text(rng, rng.randrange(40), b'0123,."\n'))
    return b"".join(row + rng.choice([CRLF, b"\n"]) for row in rows)


def hitmap_options(rng):
    options = []
    hostile = rng.random() < 0.3
    for choice in rng.sample([["--csv"], ["--csv", "--nights"],
                              ["--step", rng.choice(["5", "12.5", "25"])],
                              ["--min-hits", rng.choice(["0", "2"])],
                              ["--exclude", "exclude.aor"],
                              ["--report", "BUSY.OUT"],
                              ["--html", "page.html"],
                              ["--top", rng.choice(["1", "5"])],
                              ["--scale", "row"]], rng.randrange(0, 4)):
        options += choice
    if hostile:
        options += rng.choice([["--bogus"], ["--min-hits", "x"],
                               ["--report", "NIGHT.PRN"],
                               ["--html", "BUSY.OUT", "--report",
                                "BUSY.OUT"], ["missing.PRN"], ["OLD.OUT"],
                               ["--step"]])
    return options + ["NIGHT.PRN"]


def make_case(rng, folder):
    """Writes the case's files into `folder`; returns the runs as
    (program, arguments, answers)."""
    with open(os.path.join(folder, "NIGHT.PRN"), "wb") as f:
        f.write(random_listing(rng))
    has_exclusions = rng.random() < 0.4
    if has_exclusions:
        with open(os.path.join(folder, "exclude.aor"), "wb") as f:
            f.write(random_exclusions(rng))
    if rng.random() < 0.3:
        with open(os.path.join(folder, "OLD.OUT"), "wb") as f:
            f.write(random_report(rng))
    if rng.random() < 0.6:
        size = rng.choice([0, 40, 4000, 12345, 64000, 70000])
        with open(os.path.join(folder, "ar3000.frr"), "wb") as f:
            f.write(random_text(rng, size, b"\0\0\0 NNA\x10abc"))
    runs = []
    answers = b"night\n" if rng.random() < 0.95 else b"@\nx\nnight\n"
    report = rng.choice([b"rep", b"night", b"old.out", b""])
    answers += report + b"\n"
    if has_exclusions:
        answers += rng.choice([b"y", b"n"])
    squelch = random_number_answer(rng)
    hits = random_number_answer(rng)
    for number in (squelch, hits):
        answers += number + b"\n"
        if number in REFUSED_NUMBERS:
            answers += b"3\n"
    answers += rng.choice([b"y", b"n", b"y", b"n", b""])
    runs.append(("logtally", [], answers))
    bank = rng.choice([b"1", b"3", b"16", b"17", b"q", b"x", b""])
    if rng.random() < 0.2 or not report:
        report = rng.choice([b"rep", b"old", b"night", b"missing"])
    runs.append(("chanload", [], bank + b"\n" + report + b"\n" + b"2\nrep\n"))
    mode = rng.choice([[], ["--csv"], ["-b", str(rng.randrange(0, 18))],
                       ["--bank", "2", "--csv"], ["--diff", "ar3000.bak"],
                       ["--diff", "NIGHT.PRN"], ["--bogus"], ["-b"],
                       ["--version"], ["missing.frr"]])
    runs.append(("banklist", mode, b""))
    bank = rng.choice(["1", "2", "16", "1", "0", "x"])
    with open(os.path.join(folder, "bank.csv"), "wb") as f:
        f.write(random_channels_csv(rng, bank))
    load = ["-b", bank]
    load += rng.choice([[], ["-m"], ["-n"], ["--format", "channels"]])
    load += rng.choice([["bank.csv"], ["bank.csv", "other.frr"], ["-"],
                        ["bank.csv", "bank.csv"]])
    with open(os.path.join(folder, "bank.csv"), "rb") as f:
        csv = f.read()
    runs.append(("bankload", load, csv))
    runs.append(("hitmap", hitmap_options(rng), b""))
    return runs


def snapshot(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = (f.read(), os.stat(path).st_mode & 0o7777)
        else:
            files[name] = ("not a file", 0)
    return files


def masked(output):
    output = ADDRESS.sub(b"at address hhhh:hhhh", output)
    return FREE.sub(b" n Bytes free", output)


def run_case(build, template, runs, folder):
    """Runs the case in `folder`, the same path for both builds."""
    try:
        shutil.copytree(template, folder)
        results = []
        for program, arguments, answers in runs:
            done = subprocess.run([os.path.join(build, program), *arguments],
                                  cwd=folder, input=answers,
                                  capture_output=True, timeout=60,
                                  check=False)
            results.append((program, done.returncode,
                            masked(done.stdout), masked(done.stderr),
                            snapshot(folder)))
        return results
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cases = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 16
    rng = random.Random(seed)
    failures = 0
    scratch = tempfile.mkdtemp(prefix="scanlog-diff-")
    folder = os.path.join(scratch, "case")
    for case in range(cases):
        template = tempfile.mkdtemp(prefix="scanlog-case-")
        try:
            runs = make_case(rng, template)
            first = run_case(before, template, runs, folder)
            second = run_case(after, template, runs, folder)
        finally:
            shutil.rmtree(template, ignore_errors=True)
        for one, two in zip(first, second):
            if one != two:
                failures += 1
                print("case %d differs in %s: status %d/%d" %
                      (case, one[0], one[1], two[1]))
                for what, x, y in (("stdout", one[2], two[2]),
                                   ("stderr", one[3], two[3])):
                    if x != y:
                        print("  %s:\n    %r\n    %r" % (what, x[-300:],
                                                        y[-300:]))
                for name in sorted(set(one[4]) | set(two[4])):
                    if one[4].get(name) != two[4].get(name):
                        print("  file %s differs" % name)
                break
        if failures >= 5:
            break
    shutil.rmtree(scratch, ignore_errors=True)
    print("%d cases, %d differing" % (case + 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
