#!/usr/bin/env python3
"""Writes an export listing for timing logtally.

Usage: make_listing.py typical|worst|million OUTPUT

typical: a night's log, 5,000 lines over 300 frequencies, a few of them
         busy (most hits on few channels, as scanning gives).
worst:   32,767 lines; the first 32,766 each bring a new frequency (the
         most the hit table holds), the last repeats the newest.  Every
         text fills the 10-byte frequency field, so no text lies inside
         another's field and every line but the last is compared with
         every entry before it.
million: a long unattended run, 1,000,000 lines over 300 frequencies;
         five busy channels take 99,999 (the most one entry counts),
         80,000, 50,000, 40,000 and 30,000 hits, the rest share the others.

The lines are written by the process tests' writer of export listings
(tests/export_listing.py).
"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "tests"))
from export_listing import CRLF, export_line  # noqa: E402

MODES = b"NAWCLU"
DESCRIPTIONS = [b"POLICE DISPATCH", b"FIRE GROUND", b"AIRPORT TOWER",
                b"APPROACH CONTROL", b"MARINE CH 16", b"HAM REPEATER",
                b"TAXI", b"RAILWAY YARD", b"DATA BURST", b"SECURITY", b""]
TYPICAL_LINES = 5000
TYPICAL_FREQUENCIES = 300
WORST_LINES = 32767  # a full hit table of 32,766 entries, and one repeat
MILLION_LINES = 1000000
MILLION_FREQUENCIES = 300
BUSY_COUNTS = [99999, 80000, 50000, 40000, 30000]


def line(number, frequency, mode, description, date, squelch):
    return export_line(number, frequency, mode, description, date,
                       b"%02d:%02d:%02d" % (number // 3600 % 24,
                                            number // 60 % 60, number % 60),
                       squelch)


def some_frequencies(rng, count):
    """`count` different frequency texts of 9 characters, in random order."""
    frequencies = set()
    while len(frequencies) < count:
        mhz = rng.choice([rng.randint(118, 174), rng.randint(406, 470)])
        frequencies.add(b"%d.%05d" % (mhz, rng.randrange(0, 100000, 125)))
    frequencies = sorted(frequencies)
    rng.shuffle(frequencies)
    return frequencies


def typical():
    rng = random.Random(1991)
    frequencies = some_frequencies(rng, TYPICAL_FREQUENCIES)
    weights = [1.0 / (rank + 1) for rank in range(len(frequencies))]
    # Every frequency at least once, the rest by weight, in random order.
    picks = frequencies + rng.choices(frequencies, weights,
                                      k=TYPICAL_LINES - len(frequencies))
    rng.shuffle(picks)
    for number, frequency in enumerate(picks, start=1):
        yield line(number, frequency,
                   bytes([rng.choice(MODES)]), rng.choice(DESCRIPTIONS),
                   b"06/14/91", b"%d" % rng.randint(0, 15))


def worst():
    def frequency(i):
        units = 100000000 + i * 125  # 1000.00000 MHz up, 1.25 kHz apart
        return b"%d.%05d" % (units // 100000, units % 100000)

    for i in range(WORST_LINES - 1):
        yield line(i + 1, frequency(i), b"N", b"SWEEP", b"06/14/91", b"5")
    yield line(WORST_LINES, frequency(WORST_LINES - 2), b"N", b"SWEEP",
               b"06/15/91", b"5")


def million():
    rng = random.Random(1000000)
    frequencies = some_frequencies(rng, MILLION_FREQUENCIES)
    busy, rest = frequencies[:len(BUSY_COUNTS)], frequencies[len(BUSY_COUNTS):]
    picks = [text for text, count in zip(busy, BUSY_COUNTS)
             for _ in range(count)]
    # Every other frequency at least once, the rest of the lines at random.
    picks += rest + rng.choices(rest, k=MILLION_LINES - len(picks) - len(rest))
    rng.shuffle(picks)
    for number, frequency in enumerate(picks, start=1):
        yield line(number, frequency, b"N", b"TRUNK", b"06/15/91", b"5")


KINDS = {"typical": typical, "worst": worst, "million": million}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.exit("usage: make_listing.py typical|worst|million OUTPUT")
    lines = KINDS[sys.argv[1]]()
    with open(sys.argv[2], "wb") as out:
        for text in lines:
            out.write(text + CRLF)


if __name__ == "__main__":
    main()
