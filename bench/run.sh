#!/usr/bin/env bash
# Times logtally on a typical night's listing, on the worst case and on a
# listing of a million lines.
#
# Builds a Release logtally (in $BUILD_DIR, default build-bench), writes
# the listings into a temporary work folder (without an exclude.aor, so
# there is no exclusion question) and runs logtally on each
# through pipes: listing name, report name, empty answers for the minimum
# squelch and hits.  Beside it, awk counts the hits of each text of the same
# frequency column (columns 7-16) in one pass.  Prints the wall-clock
# times (the median of $RUNS runs, $BIG_RUNS for the million lines), their
# ratio and the peak resident memory of both, and last the figures to
# watch: the typical night's ratio against awk, the worst case's time and
# the million lines' time and memory.
# Then hitmap on a year of nightly listings (bench/make_year.py) beside an
# awk script that counts the same frequency-by-hour cells ($YEAR_RUNS runs,
# default 5), and the logbook on that year beside the sqlite3 shell
# (bench/logbook_year.py, $LOGBOOK_RUNS runs, default 3), and the merge of
# two logbooks of that year (bench/logbook_merge.py, as many runs); with
# CLUB_RUNS set, a club's year on a PostgreSQL server beside psql
# (bench/club_year.py, that many runs; about 1 GB of listings).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${BUILD_DIR:-$source_dir/build-bench}"
logtally="$build_dir/logtally"

if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
fi
# Brought up to date on every run, so that the times are of the sources.
cmake --build "$build_dir" --target logtally hitmap logbook >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

# run_measured OUTPUT_PREFIX INPUT COMMAND...: runs COMMAND in the work
# folder with INPUT on standard input; leaves the seconds in PREFIX.time
# and the peak resident set in kilobytes in PREFIX.rss.
run_measured() {
  local prefix="$1" input="$2"
  shift 2
  local start end
  if [[ -x /usr/bin/time ]]; then
    start=$(now_ns)
    (cd "$work" && /usr/bin/time -v -o "$prefix.usage" "$@" <"$input" \
      >"$prefix.out")
    end=$(now_ns)
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' \
      "$prefix.usage" >"$prefix.rss"
  else
    # Without GNU time: the peak of the child as the kernel counts it, which
    # includes the launcher's memory from before the child's exec.
    (cd "$work" && python3 -c '
import resource, subprocess, sys, time
with open(sys.argv[1], "rb") as answers, open(sys.argv[2], "wb") as out:
    start = time.perf_counter_ns()
    status = subprocess.run(sys.argv[4:], stdin=answers, stdout=out).returncode
    elapsed = time.perf_counter_ns() - start
with open(sys.argv[3], "w") as rss:
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=rss)
print(elapsed)
sys.exit(status)
' "$input" "$prefix.out" "$prefix.rss" "$@") >"$prefix.ns"
    start=0
    end=$(cat "$prefix.ns")
  fi
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' \
    >"$prefix.time"
}

# median_of PREFIX INPUT COMMAND...: run_measured $runs times,
# keeping the median time and the largest peak memory: on listings this
# small a single run mostly measures the noise of starting a process, and
# the median is steady where the best run is luck.
median_of() {
  local prefix="$1"
  local times=() rss=0
  for ((run = 0; run < runs; run++)); do
    run_measured "$@"
    times+=("$(cat "$prefix.time")")
    rss=$(awk -v a="$(cat "$prefix.rss")" -v b="$rss" \
      'BEGIN { print (a + 0 > b + 0) ? a : b }')
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }' >"$prefix.time"
  echo "$rss" >"$prefix.rss"
}

echo "median of ${RUNS:-15} runs each, ${BIG_RUNS:-3} of the million lines"
printf '%-8s %7s %10s %10s %7s %12s %12s\n' listing lines logtally awk ratio \
  "logtally mem" "awk mem"
for kind in typical worst million; do
  runs=${RUNS:-15}
  if [[ $kind == million ]]; then runs=${BIG_RUNS:-3}; fi
  listing="$kind.prn"
  python3 "$here/make_listing.py" "$kind" "$work/$listing"
  printf '%s\n%s\n\n\n' "$kind" "$kind" >"$work/$kind.answers"

  median_of "$work/$kind.logtally" "$work/$kind.answers" "$logtally"
  if [[ ! -s "$work/${kind^^}.OUT" ]]; then
    echo "logtally wrote no report for $listing:" >&2
    tail -c 500 "$work/$kind.logtally.out" >&2
    exit 1
  fi
  median_of "$work/$kind.awk" /dev/null awk \
    '{ seen[substr($0, 7, 10)]++ } END { n = 0; for (f in seen) n++; print n }' \
    "$listing"

  # Every distinct frequency text of these listings makes one report line.
  entries=$(($(wc -l <"$work/${kind^^}.OUT") - 1))
  distinct=$(cat "$work/$kind.awk.out")
  if ((entries != distinct)); then
    echo "$listing: $entries report lines for $distinct frequencies" >&2
    exit 1
  fi

  lines=$(wc -l <"$work/$listing")
  t_logtally=$(cat "$work/$kind.logtally.time")
  t_awk=$(cat "$work/$kind.awk.time")
  ratio=$(awk -v a="$t_logtally" -v b="$t_awk" \
    'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')
  printf '%-8s %7d %9ss %9ss %6sx %9s kB %9s kB\n' "$kind" "$lines" \
    "$t_logtally" "$t_awk" "$ratio" "$(cat "$work/$kind.logtally.rss")" \
    "$(cat "$work/$kind.awk.rss")"
  if [[ $kind == typical ]]; then typical_ratio=$ratio; fi
  if [[ $kind == worst ]]; then worst_time=$t_logtally; fi
  if [[ $kind == million ]]; then
    million_time=$t_logtally
    million_ratio=$ratio
    million_rss=$(cat "$work/$kind.logtally.rss")
  fi
done
echo "typical night: ${typical_ratio}x the time of awk; worst case: ${worst_time}s"
echo "a million lines: ${million_time}s, ${million_ratio}x the time of awk," \
  "${million_rss} kB at most"

# A year: 365 listings of 5,000 lines.  awk groups by the frequency's value
# and the hour of columns 57-58, as hitmap does.
python3 "$here/make_year.py" "$work/year"
year=("$work"/year/*.PRN)
runs="${YEAR_RUNS:-5}"
median_of "$work/year.hitmap" /dev/null \
  "$build_dir/hitmap" "${year[@]}"
median_of "$work/year.awk" /dev/null awk \
  '{ f = substr($0, 7, 10) + 0; h = substr($0, 57, 2)
     if (f > 0 && h ~ /^[0-9][0-9]$/) n[f " " h]++ }
   END { c = 0; for (k in n) c++; print c }' "${year[@]}"
if ! grep -q '^365 listings' "$work/year.hitmap.out"; then
  echo "hitmap gave no table for the year:" >&2
  head -c 500 "$work/year.hitmap.out" >&2
  exit 1
fi
t_hitmap=$(cat "$work/year.hitmap.time")
t_awk=$(cat "$work/year.awk.time")
printf 'year: %d listings, %d MB: hitmap %ss, awk %ss (%sx), hitmap peak memory %s kB\n' \
  "${#year[@]}" "$(($(cat "${year[@]}" | wc -c) / 1000000))" "$t_hitmap" \
  "$t_awk" "$(awk -v a="$t_awk" -v b="$t_hitmap" \
    'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')" \
  "$(cat "$work/year.hitmap.rss")"

# The logbook: the year imported, hitmap --db over it, the sqlite3 shell.
python3 "$here/logbook_year.py" "$build_dir" "${LOGBOOK_RUNS:-3}"
python3 "$here/logbook_merge.py" "$build_dir" "${LOGBOOK_RUNS:-3}"

# A club's year on a server, when asked for.
if [[ -n "${CLUB_RUNS:-}" ]]; then
  python3 "$here/club_year.py" "$build_dir" "$CLUB_RUNS"
fi
