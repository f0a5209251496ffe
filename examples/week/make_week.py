#!/usr/bin/env python3
"""Writes the sample week: seven nightly export listings, 06/14/91 to
06/20/91, as NIGHT0614.PRN ... NIGHT0620.PRN in the folder named (this
script's folder by default).

The same bytes every time (a fixed seed).  Each night runs from about 20:00
to 05:00, so its dates change at midnight.  Some channels are heard every
night, some on a few, one only once; one carrier is logged a few kHz apart
(453.1375 give or take 1.5 kHz) and one frequency in two spellings
(146.52 and 146.52000).  Each listing has the receiver's heading line, a
blank line after it and a few more between the hits, and a hit or two with
no time or a time that cannot be read.
"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(
    os.path.dirname(os.path.abspath(__file__)))), "tests"))
from export_listing import CRLF, export_line  # noqa: E402

HEADING = (b"Line  FREQUENCY  M   DESCRIPTION               DATE     TIME"
           b"     SQL")
FIRST_DAY = 14  # June 1991
NIGHTS = 7

# frequency text, mode, description, weight, nights heard (None: all),
# busy hours (start, end of the evening clock, 20 = 20:00, 29 = 05:00).
CHANNELS = [
    (b"460.25000", b"N", b"CITY POLICE CH 1", 30, None, (20, 29)),
    (b"460.35000", b"N", b"CITY POLICE CH 2", 14, None, (20, 26)),
    (b"154.43000", b"N", b"COUNTY FIRE DISPATCH", 12, None, (20, 29)),
    (b"146.94000", b"N", b"REPEATER W1XYZ", 16, None, (20, 24)),
    (b"146.52", b"N", b"2M CALLING", 5, (0, 2, 4, 6), (21, 24)),
    (b"146.52000", b"N", b"2M CALLING", 5, (1, 3, 5), (21, 24)),
    (b"119.10000", b"A", b"APPROACH CONTROL", 10, None, (20, 25)),
    (b"124.35000", b"A", b"TOWER", 8, None, (20, 24)),
    (b"121.50000", b"A", b"GUARD", 1, (2, 5), (20, 29)),
    (b"162.55000", b"N", b"NOAA WEATHER", 9, None, (20, 29)),
    (b"156.80000", b"N", b"MARINE CH 16", 6, (0, 1, 2, 4, 5, 6), (22, 29)),
    (b"155.77500", b"N", b"SHERIFF TAC", 4, (1, 2, 3), (23, 28)),
    (b"851.01250", b"N", b"TRUNK CONTROL", 3, None, (20, 29)),
    (b"453.13750", b"N", b"TAXI", 4, None, (24, 29)),
    (b"453.13900", b"N", b"TAXI", 2, None, (24, 29)),
    (b"453.13600", b"N", b"TAXI", 2, None, (24, 29)),
    (b"27.18500", b"A", b"CB CH 19", 7, None, (20, 23)),
    (b"14.23000", b"U", b"20M SSTV", 2, (0, 6), (20, 22)),
    (b"3.850000", b"L", b"80M NET", 3, (3,), (21, 23)),
    (b"7.03000", b"C", b"40M CW", 2, (1, 4), (26, 29)),
    (b"98.10000", b"W", b"FM BROADCAST", 2, None, (20, 29)),
    (b"128.82500", b"A", b'AIRLINE OPS, "GATE 4"', 3, (0, 1, 2, 3), (20, 24)),
    (b"462.56250", b"N", b"CAF\x90 DELIVERY", 2, (4, 5, 6), (21, 25)),
    (b"406.02500", b"N", b"", 1, (6,), (27, 28)),
]


def night_lines(rng, night):
    active = [c for c in CHANNELS if c[4] is None or night in c[4]]
    weights = [c[3] for c in active]
    count = rng.randint(180, 260)
    lines = []
    for _ in range(count):
        text, mode, description, _, _, (start, end) = rng.choices(
            active, weights)[0]
        at = rng.randrange(start * 3600, end * 3600)
        day = FIRST_DAY + night + at // 86400
        lines.append((at, text, mode, description,
                      b"06/%02d/91" % day,
                      b"%02d:%02d:%02d" % (at // 3600 % 24, at // 60 % 60,
                                           at % 60)))
    lines.sort()
    out = [HEADING, b""]
    for number, (_, text, mode, description, date, time) in enumerate(
            lines, 1):
        if number % 97 == 0:
            time = b"        "  # no time logged
        elif number % 131 == 0:
            time = b"25:61:00"  # a time that cannot be read
        out.append(export_line(number, text, mode, description, date, time,
                               b"%d" % rng.randint(0, 15)))
        if number % 53 == 0:
            out.append(b"")
    return b"".join(line + CRLF for line in out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.abspath(__file__))
    rng = random.Random(19910614)
    for night in range(NIGHTS):
        name = "NIGHT06%02d.PRN" % (FIRST_DAY + night)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(night_lines(rng, night))


if __name__ == "__main__":
    main()
