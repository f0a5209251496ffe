#!/usr/bin/env python3
"""Writes a year of nightly export listings for timing hitmap.

Usage: make_year.py FOLDER [SEED]

365 files, NIGHT0001.PRN to NIGHT0365.PRN, one a night from 01/01/91, of
5,000 lines each (about 120 MB in all): 400 frequencies, a few of them busy,
heard from 20:00 to 06:00 with the dates changing at midnight.  The same
bytes every time (a fixed seed, 1991 unless SEED names another: each
station of a club its own year).
"""

import datetime
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))), "tests"))
from export_listing import CRLF, export_line  # noqa: E402

NIGHTS = 365
LINES = 5000
FREQUENCIES = 400
MODES = b"NNNNAAWCLU"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1991)
    channels = []
    for i in range(FREQUENCIES):
        mhz = rng.choice([rng.randint(118, 174), rng.randint(406, 470)])
        channels.append((b"%d.%05d" % (mhz, rng.randrange(0, 100000, 125)),
                         MODES[i % len(MODES):i % len(MODES) + 1],
                         b"CHANNEL %d" % i))
    weights = [1.0 / (rank + 1) for rank in range(FREQUENCIES)]
    first = datetime.date(1991, 1, 1)
    for night in range(NIGHTS):
        day = first + datetime.timedelta(days=night)
        dates = [d.strftime("%m/%d/%y").encode()
                 for d in (day, day + datetime.timedelta(days=1))]
        seconds = sorted(rng.randrange(20 * 3600, 30 * 3600)
                         for _ in range(LINES))
        picks = rng.choices(channels, weights, k=LINES)
        lines = []
        for number, (at, (text, mode, description)) in enumerate(
                zip(seconds, picks), 1):
            lines.append(export_line(
                number, text, mode, description, dates[at // 86400],
                b"%02d:%02d:%02d" % (at // 3600 % 24, at // 60 % 60, at % 60),
                b"%d" % (number % 16)) + CRLF)
        with open(os.path.join(folder, "NIGHT%04d.PRN" % (night + 1)),
                  "wb") as f:
            f.write(b"".join(lines))


if __name__ == "__main__":
    main()
