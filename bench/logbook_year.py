#!/usr/bin/env python3
"""Times the logbook on a year of nightly listings.

Usage: logbook_year.py BUILD_DIR [RUNS]

A year of listings (bench/make_year.py: 365 x 5,000 lines) imported by
`logbook add` into a new logbook, then `hitmap --db` over that logbook,
each the median of RUNS runs (default 3) with the peak resident memory of
the largest, and the year imported once more (bringing nothing); the
logbook's size.  When the logbook takes --jobs, the import with --jobs 1
too, beside the import on every core (the default).  Beside them the same work done by the
sqlite3 shell over a plain table: the .import of a CSV of the same hits
(made beforehand, not timed) and the hits grouped by frequency and hour as
one SQL query.  Checks on the way that hitmap --db gives the table that
hitmap gives over the files.  The figures to watch, last: the import under
5 s, hitmap --db under 1 s and 64 MB, the logbook under 100 MB, and the
import on every core over the import with one thread (1 or less).
"""

import csv
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


# GNU time measures a child's peak memory from a launcher of its own size;
# without it the kernel's count for a child of this script includes this
# script's memory from before the child's exec.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def measured(command, cwd, stdin=None):
    """Runs `command`; its seconds, its peak memory in kB and its output."""
    with tempfile.TemporaryFile() as out, \
            tempfile.NamedTemporaryFile("r") as peak:
        if GNU_TIME:
            command = [GNU_TIME, "-f", "%M", "-o", peak.name, *command]
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=cwd, stdin=stdin or
                                 subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        err = child.stderr.read()
        child.stderr.close()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("%s failed: %s" % (command[0], err.decode()[-500:]))
        out.seek(0)
        rss = int(peak.read().split()[-1]) if GNU_TIME else usage.ru_maxrss
        return seconds, rss, out.read()


def median_of(runs, command, cwd, before=None, stdin_path=None):
    """The median seconds and largest peak memory of `runs` runs, and the
    last output; `before` is called before each run."""
    times, peak, out = [], 0, b""
    for _ in range(runs):
        if before:
            before()
        if stdin_path:
            with open(stdin_path, "rb") as stdin:
                seconds, rss, out = measured(command, cwd, stdin)
        else:
            seconds, rss, out = measured(command, cwd)
        times.append(seconds)
        peak = max(peak, rss)
    return statistics.median(times), peak, out


def write_hits_csv(listings, path):
    """The hits of the listings as CSV rows: frequency in MHz, the moment
    (ISO date and time), mode, description, squelch."""
    with open(path, "w", newline="") as f:
        rows = csv.writer(f)
        for listing in listings:
            with open(listing, "rb") as text:
                for line in text:
                    line = line.rstrip(b"\r\n").decode("latin-1")
                    m, d, y = line[47:55].split("/")
                    rows.writerow([line[6:16].strip(),
                                   "19%s-%s-%sT%s" % (y, m, d, line[56:64]),
                                   line[17], line[21:46].rstrip(),
                                   line[65:].strip()])


def remove_logbook(folder, name):
    for path in glob.glob(os.path.join(folder, name + "*")):
        os.remove(path)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    logbook = os.path.join(build, "logbook")
    hitmap = os.path.join(build, "hitmap")
    sqlite3 = shutil.which("sqlite3")
    with tempfile.TemporaryDirectory(prefix="scanlog-bench-") as work:
        subprocess.run([sys.executable, os.path.join(HERE, "make_year.py"),
                        os.path.join(work, "year")], check=True)
        listings = sorted(glob.glob(os.path.join(work, "year", "*.PRN")))
        names = [os.path.relpath(p, work) for p in listings]
        megabytes = sum(os.path.getsize(p) for p in listings) / 1e6

        t_add, m_add, out = median_of(
            runs, [logbook, "add", "--db", "year.db", *names], work,
            before=lambda: remove_logbook(work, "year.db"))
        print(out.decode().strip())
        has_jobs = b"--jobs" in subprocess.run(
            [logbook, "--help"], stdout=subprocess.PIPE, check=True).stdout
        if has_jobs:
            t_add1, m_add1, _ = median_of(
                runs, [logbook, "add", "--jobs", "1", "--db", "year.db",
                       *names], work,
                before=lambda: remove_logbook(work, "year.db"))
        size = sum(os.path.getsize(p)
                   for p in glob.glob(os.path.join(work, "year.db*")))
        t_again, m_again, out = median_of(
            runs, [logbook, "add", "--db", "year.db", *names], work)
        if b"0 new hits" not in out:
            sys.exit("the year imported again brought new hits")
        t_db, m_db, table_db = median_of(
            runs, [hitmap, "--db", "year.db"], work)
        t_files, m_files, table_files = median_of(
            runs, [hitmap, *names], work)
        if table_db != table_files:
            sys.exit("hitmap --db and hitmap over the files differ")

        print("%d listings, %.0f MB" % (len(listings), megabytes))
        print("logbook add:   %6.2f s  %7d kB peak" % (t_add, m_add))
        if has_jobs:
            print("  --jobs 1:    %6.2f s  %7d kB peak" % (t_add1, m_add1))
        print("  once more:   %6.2f s  %7d kB peak (nothing new)"
              % (t_again, m_again))
        print("hitmap --db:   %6.2f s  %7d kB peak" % (t_db, m_db))
        print("hitmap files:  %6.2f s  %7d kB peak" % (t_files, m_files))
        print("logbook size:  %6.1f MB" % (size / 1e6))
        if sqlite3:
            hits_csv = os.path.join(work, "hits.csv")
            write_hits_csv(listings, hits_csv)
            script = os.path.join(work, "import.sql")
            with open(script, "w") as f:
                f.write("CREATE TABLE hit(frequency REAL, moment TEXT,"
                        " mode TEXT, description TEXT, squelch INTEGER);\n"
                        ".mode csv\n.import hits.csv hit\n")
            t_import, m_import, _ = median_of(
                runs, [sqlite3, "plain.db"], work,
                before=lambda: remove_logbook(work, "plain.db"),
                stdin_path=script)
            plain = os.path.getsize(os.path.join(work, "plain.db"))
            query = ("SELECT frequency, substr(moment, 12, 2) AS hour,"
                     " count(*) FROM hit GROUP BY frequency, hour"
                     " ORDER BY count(*) DESC;")
            t_query, m_query, _ = median_of(
                runs, [sqlite3, "plain.db", query], work)
            print("sqlite3 .import of the CSV: %6.2f s  %7d kB peak,"
                  " %.1f MB" % (t_import, m_import, plain / 1e6))
            print("sqlite3 grouping query:     %6.2f s  %7d kB peak"
                  % (t_query, m_query))
        else:
            print("no sqlite3 shell: its figures left out")
        print("to watch: import %.2f s (under 5), hitmap --db %.2f s (under"
              " 1) and %d kB (under 65536), logbook %.1f MB (under 100)"
              % (t_add, t_db, m_db, size / 1e6))
        if has_jobs:
            print("to watch: logbook add on every core over --jobs 1: %.2f"
                  " (1 or less)" % (t_add / t_add1))
        else:
            print("logbook has no --jobs: the import with one thread left"
                  " out")


if __name__ == "__main__":
    main()
