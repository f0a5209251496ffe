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
#
# Then hitmap on a year and on ten years of nightly listings (365 and 3,650
# files, about 128 MB and 1.3 GB, written by bench/make_year.py; the year
# is the first 365 nights of the ten years), the median of $YEAR_RUNS runs
# (default 5) on the year and $DECADE_RUNS (default 3) on the ten years.
# Each run beside its peers and the floor, in one table: cat of the same
# files into /dev/null (the floor; it reads on one thread, so hitmap on
# many can take less), hitmap with its default threads, with
# --jobs 1, 2, 4 and 8 (when this hitmap takes --jobs; otherwise left out
# with a note), hitmap as it was before (a Release build of the commit
# $BEFORE, default the commit where HEAD left main, in a checkout of its own
# in the work folder, on one thread if it has --jobs; BEFORE= leaves it
# out), an awk script and
# bench/hour_cells.py counting the same frequency-by-hour cells.  Columns:
# the year's and the ten years' seconds, each as a multiple of the floor's,
# the speed-up over --jobs 1 on the ten years, and the peak resident memory
# on the ten years.  Last the figures to watch, as ratios: the ten years'
# time against 0.6 s and peak memory against 64 MB, the year's time against
# 0.1 s, --jobs 1 against before, the speed-up at 2, 4 and 8 threads against
# half the threads, and hitmap against the floor and the peers.
#
# Before timing, it checks that hitmap's hour columns and both peers count
# the same cells on a few nights and a listing of odd frequency texts, and
# on the way that every --jobs gives the same table and the peers the same
# cells; it stops with a message when they differ.
#
# Last the logbook on a year beside the sqlite3 shell (bench/logbook_year.py,
# $LOGBOOK_RUNS runs, default 3), with `logbook add --jobs 1` beside the
# default when the logbook takes --jobs, and the merge of two logbooks of
# that year (bench/logbook_merge.py, as many runs); with CLUB_RUNS set, a
# club's year on a PostgreSQL server beside psql (bench/club_year.py, that
# many runs; about 1 GB of listings).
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
before_checkout=""
cleanup() {
  if [[ -n $before_checkout ]]; then
    git -C "$source_dir" worktree remove --force "$before_checkout" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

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

# hitmap: a year and ten years of nightly listings (bench/make_year.py; the
# year is the first 365 nights of the ten years).  Its peers count the
# same frequency-by-hour cells that hitmap's hour columns count: awk and
# bench/hour_cells.py count each line's frequency and hour as texts and
# read each distinct frequency text as a number once (146.52 and 146.52000
# are one frequency, as in hitmap).  The floor is cat of the same files.
hitmap="$build_dir/hitmap"
awk_cells='{ n[substr($0, 7, 10) substr($0, 57, 2)]++ }
  END { for (k in n) { f = substr(k, 1, 10) + 0; h = substr(k, 11, 2)
          if (f > 0 && h ~ /^[0-9][0-9]$/) c[sprintf("%.5f %s", f, h)] += n[k] }
        for (k in c) print k, c[k] }'
has_jobs=false
if "$hitmap" --help | grep -q -- --jobs; then has_jobs=true; fi

# First an honest comparison: on a few nights and a listing of odd
# frequency texts (short, padded, of the same value, no number at all),
# hitmap's hour columns and both peers count the same cells.
python3 "$here/make_year.py" "$work/check" 3
python3 - "$work/check/ODD.PRN" "$source_dir/tests" <<'EOF'
import sys

sys.path.insert(0, sys.argv[2])
from export_listing import export_line, listing  # noqa: E402

texts = [b"146.52", b"146.5200", b"146.52000", b"0146.520", b"446.00625",
         b"446.00750", b"3.85", b"1296.12500", b" 27.185", b"SCAN", b""]
lines = []
for n in range(1, 500):
    hour = n * 7 % 24
    lines.append(export_line(n, texts[n % len(texts)],
                             date=b"06/15/91" if hour < 12 else b"06/14/91",
                             time=b"%02d:%02d:00" % (hour, n % 60)))
with open(sys.argv[1], "wb") as odd:
    odd.write(listing(lines))
EOF
check=("$work"/check/*.PRN)
check=("${check[@]#"$work/"}")
(cd "$work" && "$hitmap" --csv "${check[@]}" 2>/dev/null) >"$work/check.csv"
python3 -c '
import csv, decimal, sys
with open(sys.argv[1], newline="", encoding="utf-8") as table:
    rows = csv.reader(table)
    hours = next(rows).index("h00")
    for row in rows:
        mhz = decimal.Decimal(row[0]).quantize(decimal.Decimal("0.00001"))
        for hour, hits in enumerate(row[hours:hours + 24]):
            if int(hits):
                print("%s %02d %s" % (mhz, hour, hits))
' "$work/check.csv" | sort >"$work/check.hitmap"
(cd "$work" && awk "$awk_cells" "${check[@]}") | sort >"$work/check.awk"
(cd "$work" && python3 "$here/hour_cells.py" "${check[@]}") |
  sort >"$work/check.python"
for peer in awk python; do
  if ! cmp -s "$work/check.hitmap" "$work/check.$peer"; then
    echo "hitmap and the $peer peer count different cells (< hitmap):" >&2
    diff "$work/check.hitmap" "$work/check.$peer" | head -20 >&2 || true
    exit 1
  fi
done

python3 "$here/make_year.py" "$work/decade" 3650
decade=("$work"/decade/*.PRN)
decade=("${decade[@]#"$work/"}")
year=("${decade[@]:0:365}")

# The "before": hitmap as it was at $BEFORE (default the commit where this
# branch left main), built in a checkout of its own in the work folder.
before_rev="${BEFORE-$(git -C "$source_dir" merge-base HEAD main 2>/dev/null || true)}"
before=""
before_jobs=()
if [[ -n $before_rev ]] &&
  before_rev=$(git -C "$source_dir" rev-parse --short --verify \
    "$before_rev^{commit}" 2>/dev/null); then
  git -C "$source_dir" worktree add --detach --quiet "$work/before" \
    "$before_rev"
  before_checkout="$work/before"
  cmake -S "$work/before" -B "$work/before-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$work/before-build" --target hitmap >/dev/null
  before="$work/before-build/hitmap"
  # A before that has threads of its own is timed on one.
  if "$before" --help | grep -q -- --jobs; then before_jobs=(--jobs 1); fi
fi

# seconds_of PREFIX, memory_of PREFIX: a measured run's figures.
seconds_of() { cat "$work/$1.time"; }
memory_of() { cat "$work/$1.rss"; }
# ratio A B [FORMAT]: A / B, "-" when B is 0 or missing.
ratio() {
  awk -v a="${1:-0}" -v b="${2:-0}" -v f="${3:-%.2f}" \
    'BEGIN { if (b > 0) printf f, a / b; else printf "-" }'
}

# The runs, each a name (a word, for its files) and a label.
names=(cat hitmap)
labels=("cat >/dev/null (floor)" "hitmap")
jobs_counts=()
if $has_jobs; then
  labels[1]="hitmap (default, $(nproc) cores)"
  jobs_counts=(1 2 4 8)
  for n in "${jobs_counts[@]}"; do
    names+=("jobs$n")
    labels+=("hitmap --jobs $n")
  done
fi
if [[ -n $before ]]; then
  names+=(before)
  labels+=("hitmap before ($before_rev)${before_jobs:+ ${before_jobs[*]}}")
fi
names+=(awk python)
labels+=("awk ($(basename "$(readlink -f "$(command -v awk)")"))"
  "python3 hour_cells.py")

for set in year decade; do
  if [[ $set == year ]]; then
    files=("${year[@]}")
    runs="${YEAR_RUNS:-5}"
  else
    files=("${decade[@]}")
    runs="${DECADE_RUNS:-3}"
  fi
  (cd "$work" && cat "${files[@]}" >/dev/null)  # into the page cache
  for name in "${names[@]}"; do
    prefix="$work/$set.$name"
    case $name in
      cat) median_of "$prefix" /dev/null sh -c 'cat "$@" >/dev/null' cat \
        "${files[@]}" ;;
      hitmap) median_of "$prefix" /dev/null "$hitmap" "${files[@]}" ;;
      jobs*) median_of "$prefix" /dev/null "$hitmap" --jobs "${name#jobs}" \
        "${files[@]}" ;;
      before) median_of "$prefix" /dev/null "$before" "${before_jobs[@]}" \
        "${files[@]}" ;;
      awk) median_of "$prefix" /dev/null awk "$awk_cells" "${files[@]}" ;;
      python) median_of "$prefix" /dev/null python3 "$here/hour_cells.py" \
        "${files[@]}" ;;
    esac
  done
  if ! grep -q "^${#files[@]} listings" "$work/$set.hitmap.out"; then
    echo "hitmap gave no table for the $set:" >&2
    head -c 500 "$work/$set.hitmap.out" >&2
    exit 1
  fi
  # The same table whatever the number of threads; the peers agree.
  for n in "${jobs_counts[@]}"; do
    if ! cmp -s "$work/$set.hitmap.out" "$work/$set.jobs$n.out"; then
      echo "hitmap --jobs $n gave another table for the $set" >&2
      exit 1
    fi
  done
  if ! cmp -s <(sort "$work/$set.awk.out") <(sort "$work/$set.python.out")
  then
    echo "awk and python count different cells for the $set" >&2
    exit 1
  fi
  if [[ -n $before ]] &&
    ! cmp -s "$work/$set.hitmap.out" "$work/$set.before.out"; then
    echo "note: hitmap's table for the $set differs from before's" >&2
  fi
done

megabytes() { (cd "$work" && cat "$@") | wc -c | awk '{ printf "%.0f", $1 / 1e6 }'; }
echo
echo "hitmap: a year (${#year[@]} listings, $(megabytes "${year[@]}") MB," \
  "median of ${YEAR_RUNS:-5} runs) and ten years (${#decade[@]} listings," \
  "$(megabytes "${decade[@]}") MB, median of ${DECADE_RUNS:-3})"
printf '%-32s %9s %6s %9s %6s %8s %12s\n' run year "x cat" decade "x cat" \
  speed-up "decade peak"
for i in "${!names[@]}"; do
  name="${names[$i]}"
  speed=""
  if [[ $name == hitmap || $name == jobs* ]] && $has_jobs; then
    speed="$(ratio "$(seconds_of decade.jobs1)" \
      "$(seconds_of "decade.$name")" %.1f)x"
  fi
  printf '%-32s %8ss %5sx %8ss %5sx %8s %9s kB\n' "${labels[$i]}" \
    "$(seconds_of "year.$name")" \
    "$(ratio "$(seconds_of "year.$name")" "$(seconds_of year.cat)" %.1f)" \
    "$(seconds_of "decade.$name")" \
    "$(ratio "$(seconds_of "decade.$name")" "$(seconds_of decade.cat)" %.1f)" \
    "$speed" "$(memory_of "decade.$name")"
done
if $has_jobs; then
  echo "(speed-up: the decade's time with --jobs 1 over this run's)"
fi

t_decade=$(seconds_of decade.hitmap)
t_year=$(seconds_of year.hitmap)
echo "to watch, as ratios (times and memory met at 1 or less, speed-ups at 1" \
  "or more):"
echo "  decade ${t_decade}s of the goal 0.6 s: $(ratio "$t_decade" 0.6)," \
  "peak memory $(memory_of decade.hitmap) kB of 65536 kB:" \
  "$(ratio "$(memory_of decade.hitmap)" 65536)"
echo "  year ${t_year}s of the goal 0.1 s: $(ratio "$t_year" 0.1)"
one=hitmap
one_label=hitmap
if $has_jobs; then
  one=jobs1
  one_label="hitmap --jobs 1"
fi
if [[ -n $before ]]; then
  echo "  $one_label against before ($before_rev): year" \
    "$(ratio "$(seconds_of "year.$one")" "$(seconds_of year.before)")," \
    "decade $(ratio "$(seconds_of "decade.$one")" \
      "$(seconds_of decade.before)")"
else
  echo "  no before to set hitmap against (BEFORE names no commit)"
fi
if $has_jobs; then
  for set in year decade; do
    line="  speed-up over --jobs 1 on the $set, against half the threads:"
    for n in 2 4 8; do
      speed=$(ratio "$(seconds_of "$set.jobs1")" "$(seconds_of "$set.jobs$n")")
      line+=" $n jobs ${speed}x (goal $((n / 2))): $(ratio "$speed" $((n / 2)))"
      if ((n < 8)); then line+=","; fi
    done
    echo "$line"
  done
else
  echo "  hitmap has no --jobs: the figures of one to eight jobs left out"
fi
echo "  on the decade, hitmap over the floor: $(ratio "$t_decade" \
  "$(seconds_of decade.cat)"); awk over hitmap: $(ratio \
    "$(seconds_of decade.awk)" "$t_decade"); python over hitmap: $(ratio \
      "$(seconds_of decade.python)" "$t_decade")"

# The logbook: the year imported, hitmap --db over it, the sqlite3 shell.
python3 "$here/logbook_year.py" "$build_dir" "${LOGBOOK_RUNS:-3}"
python3 "$here/logbook_merge.py" "$build_dir" "${LOGBOOK_RUNS:-3}"

# A club's year on a server, when asked for.
if [[ -n "${CLUB_RUNS:-}" ]]; then
  python3 "$here/club_year.py" "$build_dir" "$CLUB_RUNS"
fi
