#!/usr/bin/env python3
"""Times a club's year on a logbook on a PostgreSQL server.

Usage: club_year.py BUILD_DIR [RUNS] [FOLDER]

Eight stations, each a year of its own (bench/make_year.py with seeds 1991
to 1998: 365 listings x 5,000 lines, 14.6 M hits in all), imported into a
new logbook on a throw-away server (tests/pg_cluster.py) by 8 `logbook add`
runs at once, one per station, into a logbook that has its tables; then
`hitmap --db` over the whole logbook.
Beside them the same work done by psql on a plain table of the same
columns and the same unique key: 8 `\\copy` runs at once of a CSV of each
station's hits (made from the logbook beforehand, not timed), and the hits
grouped by frequency and hour as one SQL query.  Each figure is the median
of RUNS runs (default 3; each import into a new database).

Checks on the way: every run lands, the logbook holds 14.6 M hits and each
station its 1,825,000, and `hitmap --db --station` of one station gives the
CSV that hitmap gives over that station's files.  The figures to watch,
last: the import under 60 s, hitmap --db under 3 s, and the ratios to psql.

FOLDER keeps the generated years (default: a new temporary folder, removed
at the end).  The server runs with fsync off, as a throw-away cluster may;
the psql runs have the same server.  The server's settings (SETTINGS) are
those of a throw-away cluster tuned for loading: fsync and full-page
writes off, shared buffers that hold the year.
"""

import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests"))
import pg_cluster  # noqa: E402

STATIONS = 8
NIGHTS = 365
LINES = 5000
SETTINGS = ["shared_buffers=8GB", "max_wal_size=32GB", "wal_buffers=64MB",
            "full_page_writes=off", "synchronous_commit=off",
            "checkpoint_timeout=30min", "autovacuum=off",
            "max_parallel_workers_per_gather=8", "work_mem=256MB",
            "maintenance_work_mem=1GB"]
COLUMNS = ("listing, line, station, frequency, moment, mode, description,"
           " date, squelch, n")


def seconds_of(commands, **options):
    """Runs `commands` at once; the wall seconds until the last ends, and
    their outputs.  Every one must succeed."""
    start = time.perf_counter()
    children = [subprocess.Popen(command, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE,
                                 stdin=subprocess.DEVNULL, **options)
                for command in commands]
    outputs = [child.communicate() for child in children]
    seconds = time.perf_counter() - start
    for command, child, (out, err) in zip(commands, children, outputs):
        if child.returncode != 0:
            sys.exit("%s failed (%d): %s" % (command[0], child.returncode,
                                             err.decode(errors="replace")))
    return seconds, [out for out, _ in outputs]


def years(folder):
    for station in range(STATIONS):
        path = os.path.join(folder, "s%d" % (station + 1))
        if len(glob.glob(os.path.join(path, "*.PRN"))) != NIGHTS:
            print("writing the year of station %d" % (station + 1))
    seconds_of([[sys.executable, os.path.join(HERE, "make_year.py"),
                 os.path.join(folder, "s%d" % (s + 1)), str(NIGHTS),
                 str(1991 + s)]
                for s in range(STATIONS)
                if len(glob.glob(os.path.join(folder, "s%d" % (s + 1),
                                              "*.PRN"))) != NIGHTS])
    return [sorted(glob.glob(os.path.join(folder, "s%d" % (s + 1),
                                          "*.PRN")))
            for s in range(STATIONS)]


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    folder = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp()
    logbook = os.path.join(build, "logbook")
    hitmap = os.path.join(build, "hitmap")
    listings = years(folder)
    hits = STATIONS * NIGHTS * LINES
    with pg_cluster.Cluster(SETTINGS) as cluster:
        imports, maps, copies, groupings = [], [], [], []
        for run in range(runs):
            db = cluster.create_database("club%d" % run)
            # The club's logbook is there before the stations send: an
            # import of an empty listing makes the tables (the first run
            # into an empty server makes them in its own transaction, and
            # the others wait for that).
            empty = os.path.join(folder, "EMPTY.PRN")
            open(empty, "wb").close()
            seconds_of([[logbook, "add", "--db", db, empty]])
            seconds, outputs = seconds_of([
                [logbook, "add", "--db", db, "--station", "s%d" % (s + 1),
                 *listings[s]] for s in range(STATIONS)])
            imports.append(seconds)
            for out in outputs:
                expected = ("%d listings, %d hits: %d new hits from %d"
                            " listings" % (NIGHTS, NIGHTS * LINES,
                                           NIGHTS * LINES, NIGHTS))
                if expected not in out.decode():
                    sys.exit("an import said: " + out.decode())
            held = cluster.psql("SELECT station, count(*) FROM logbook_hit"
                                " GROUP BY station", "club%d" % run).split()
            if sorted(int(row.split("|")[1]) for row in held) != \
                    [NIGHTS * LINES] * STATIONS:
                sys.exit("the logbook holds: %s" % held)
            for _ in range(3):
                seconds, (table,) = seconds_of([[hitmap, "--db", db]])
                maps.append(seconds)
            if run == 0:
                _, (server_csv,) = seconds_of([[hitmap, "--db", db,
                                                "--station", "s1", "--csv"]])
                _, (files_csv,) = seconds_of([[hitmap, "--csv",
                                               *listings[0]]])
                if server_csv != files_csv:
                    sys.exit("hitmap --db --station s1 differs from hitmap"
                             " over the files of s1")
            # psql beside it: CSVs of the same hits into a plain table.
            plain = "plain%d" % run
            csvs = []
            for s in range(STATIONS):
                csvs.append(os.path.join(cluster.folder, "s%d.csv" % s))
                cluster.psql("\\copy (SELECT %s FROM logbook_hit WHERE"
                             " station = %d) TO '%s' CSV"
                             % (COLUMNS, s + 1, csvs[-1]), "club%d" % run)
            cluster.create_database(plain)
            cluster.psql(
                "CREATE TABLE hit(listing bigint NOT NULL, line integer NOT"
                " NULL, station integer NOT NULL, frequency bigint NOT NULL,"
                " moment bigint, mode bytea NOT NULL, description bytea NOT"
                " NULL, date bytea NOT NULL, squelch bytea NOT NULL,"
                " n integer NOT NULL, UNIQUE NULLS NOT DISTINCT (station,"
                " frequency, moment, mode, description, date, squelch, n))",
                plain)
            seconds, _ = seconds_of([
                ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1",
                 cluster.conninfo(plain), "-c",
                 "\\copy hit(%s) FROM '%s' CSV" % (COLUMNS, csv)]
                for csv in csvs])
            copies.append(seconds)
            for _ in range(3):
                seconds, _ = seconds_of([[
                    "psql", "-X", "-q", "-At", cluster.conninfo(plain), "-c",
                    "SELECT frequency, (moment % 86400) / 3600, count(*)"
                    " FROM hit GROUP BY 1, 2"]])
                groupings.append(seconds)
            for csv in csvs:
                os.remove(csv)
            cluster.psql('DROP DATABASE "%s"' % plain)
            cluster.psql('DROP DATABASE "club%d"' % run)
    if len(sys.argv) <= 3:
        shutil.rmtree(folder)

    def median(values):
        return statistics.median(values)

    print("a club year: %d stations x %d nights x %d lines, %d hits"
          % (STATIONS, NIGHTS, LINES, hits))
    print("import, 8 logbook add at once:   %7.2f s  (%.0f hits/s)"
          % (median(imports), hits / median(imports)))
    print("import, 8 psql \\copy at once:    %7.2f s" % median(copies))
    print("hitmap --db:                     %7.2f s" % median(maps))
    print("one SQL grouping through psql:   %7.2f s" % median(groupings))
    print("ratios (logbook / psql): import %.2f, grouping %.2f"
          % (median(imports) / median(copies),
             median(maps) / median(groupings)))
    print("targets: import under 60 s: %s; hitmap --db under 3 s: %s"
          % ("met" if median(imports) < 60 else "NOT met",
             "met" if median(maps) < 3 else "NOT met"))


if __name__ == "__main__":
    main()
