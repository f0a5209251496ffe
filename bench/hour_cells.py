#!/usr/bin/env python3
"""Counts the hits of export listings by frequency and hour of the day.

Usage: hour_cells.py LISTING...

The cells that hitmap's hour columns count, for comparing with it: a
line's frequency text (columns 7-16) and hour (columns 57-58) are counted
as texts, then each distinct frequency text is read as a number once; a
line whose frequency is no number above zero, or whose hour is not two
digits, is passed over.  Texts of the same value (146.52 and 146.52000) are
one frequency.  Prints a line for each cell: the frequency in MHz with five
decimals, the hour and the hits, in no particular order.  Plain standard
library, as someone would write it to answer the question.
"""

import collections
import sys


def main():
    texts = collections.Counter()
    for name in sys.argv[1:]:
        with open(name, "rb") as listing:
            texts.update((line[6:16], line[56:58]) for line in listing)
    cells = collections.Counter()
    for (frequency, hour), hits in texts.items():
        try:
            value = float(frequency)
        except ValueError:
            continue
        if value > 0 and len(hour) == 2 and hour.isdigit():
            cells["%.5f %s" % (value, hour.decode())] += hits
    sys.stdout.write("".join("%s %d\n" % cell for cell in cells.items()))


if __name__ == "__main__":
    main()
