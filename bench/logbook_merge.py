#!/usr/bin/env python3
"""Times `logbook merge` of two logbooks of a year each.

Usage: logbook_merge.py BUILD_DIR [RUNS]

A year of listings (bench/make_year.py: 365 x 5,000 lines) imported into
roof.db as the station roof and into car.db as the station car; then, each
the median of RUNS runs (default 3) with the peak resident memory of the
largest, on a fresh copy of roof.db each time:
  car.db merged into it (every hit new: 1.8 M hits, 365 listings);
  car.db merged once more into the merged logbook (nothing new);
  a copy of roof.db merged into roof.db (every listing and hit held).
Checks on the way that the merged logbook shows what a logbook of both
imports shows (hitmap --db --by-station).  The figure to watch, last: the
first merge under 10 s.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

from logbook_year import median_of, remove_logbook

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    logbook = os.path.join(build, "logbook")
    hitmap = os.path.join(build, "hitmap")
    with tempfile.TemporaryDirectory(prefix="scanlog-bench-") as work:
        subprocess.run([sys.executable, os.path.join(HERE, "make_year.py"),
                        os.path.join(work, "year")], check=True)
        names = [os.path.relpath(p, work) for p in
                 sorted(glob.glob(os.path.join(work, "year", "*.PRN")))]
        for station in ("roof", "car"):
            subprocess.run([logbook, "add", "--db", station + ".db",
                            "--station", station, *names], cwd=work,
                           check=True, stdout=subprocess.DEVNULL)
        subprocess.run([logbook, "add", "--db", "both.db", "--station",
                        "roof", *names], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([logbook, "add", "--db", "both.db", "--station",
                        "car", *names], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, "roof.db"),
                    os.path.join(work, "copy.db"))

        def fresh():
            remove_logbook(work, "merged.db")
            shutil.copy(os.path.join(work, "roof.db"),
                        os.path.join(work, "merged.db"))

        merge = [logbook, "merge", "--db", "merged.db"]
        t_new, m_new, out = median_of(runs, merge + ["car.db"], work,
                                      before=fresh)
        print(out.decode().strip())
        shown = [hitmap, "--by-station", "--csv", "--db"]
        if (subprocess.run(shown + ["merged.db"], cwd=work, check=True,
                           capture_output=True).stdout !=
                subprocess.run(shown + ["both.db"], cwd=work, check=True,
                               capture_output=True).stdout):
            sys.exit("the merged logbook differs from the one of both")
        t_again, m_again, out = median_of(runs, merge + ["car.db"], work)
        if b"0 new hits, 0 new listings" not in out:
            sys.exit("car.db merged again brought something")
        t_held, m_held, out = median_of(runs, merge + ["copy.db"], work,
                                        before=fresh)
        if b"0 new hits, 0 new listings" not in out:
            sys.exit("a copy of the logbook brought something")

        print("merge, all new:   %6.2f s  %7d kB peak" % (t_new, m_new))
        print("  once more:      %6.2f s  %7d kB peak (nothing new)"
              % (t_again, m_again))
        print("merge of a copy:  %6.2f s  %7d kB peak (all held)"
              % (t_held, m_held))
        print("to watch: the merge of two years %.2f s (under 10)" % t_new)


if __name__ == "__main__":
    main()
