#!/usr/bin/env python3
"""Writes a year (or more) of nightly export listings for timing hitmap.

Usage: make_year.py FOLDER [NIGHTS [SEED]]

NIGHTS files (default 365), NIGHT0001.PRN up, one a night from 01/01/91, of
5,000 lines each (about 120 MB a year; 3,650 nights, ten years, are about
1.3 GB): 400 frequencies, a few of them busy, heard from 20:00 to 06:00 with
the dates changing at midnight.  The same bytes every time: the channels
come from a fixed seed and each night from a seed of its own, so that the
nights are written on every core and the first nights of ten years are
those of one year.  SEED (default 1991) names another year: each station
of a club its own channels and nights.
"""

import datetime
import functools
import multiprocessing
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
SEED = 1991
FIRST = datetime.date(1991, 1, 1)


@functools.lru_cache(maxsize=None)
def channels(seed):
    rng = random.Random(seed)
    made = []
    for i in range(FREQUENCIES):
        mhz = rng.choice([rng.randint(118, 174), rng.randint(406, 470)])
        made.append((b"%d.%05d" % (mhz, rng.randrange(0, 100000, 125)),
                     MODES[i % len(MODES):i % len(MODES) + 1],
                     b"CHANNEL %d" % i))
    return made


WEIGHTS = [1.0 / (rank + 1) for rank in range(FREQUENCIES)]


def write_night(folder, night, seed):
    rng = random.Random(seed * 100000 + night)
    day = FIRST + datetime.timedelta(days=night)
    dates = [d.strftime("%m/%d/%y").encode()
             for d in (day, day + datetime.timedelta(days=1))]
    seconds = sorted(rng.randrange(20 * 3600, 30 * 3600)
                     for _ in range(LINES))
    picks = rng.choices(channels(seed), WEIGHTS, k=LINES)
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


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit("usage: make_year.py FOLDER [NIGHTS [SEED]]")
    folder = sys.argv[1]
    nights = int(sys.argv[2]) if len(sys.argv) >= 3 else NIGHTS
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else SEED
    os.makedirs(folder, exist_ok=True)
    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        pool.starmap(write_night, ((folder, n, seed) for n in range(nights)),
                     chunksize=16)


if __name__ == "__main__":
    main()
