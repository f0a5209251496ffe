#!/usr/bin/env bash
# The peak resident memory of hitmap, banklist and bankload on the largest
# inputs they take, measured by GNU time (/usr/bin/time -v).
#
# Builds Release tools (in $BUILD_DIR, default build-bench), writes the
# inputs into a temporary work folder and prints, for each run, its exit
# status, its peak resident set in kilobytes and the figure to hold it to:
# a year of listings (bench/make_year.py) with every output under 64 MB,
# two dates a hundred years apart, a million lines, a bank file of 16
# banks and a CSV just under bankload's 4 MiB, and the inputs a run refuses
# (past 4 MiB, /dev/zero).  Not a test: the figures are for reading.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${BUILD_DIR:-$source_dir/build-bench}"

if [[ ! -x /usr/bin/time ]]; then
  echo "memory.sh needs GNU time (/usr/bin/time)" >&2
  exit 1
fi
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build_dir" --target hitmap banklist bankload >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/make_year.py" "$work/year"
python3 "$here/make_listing.py" million "$work/MILLION.PRN"
python3 - "$work" "$source_dir/tests" <<'EOF'
import os
import struct
import sys

work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from export_listing import export_line, listing  # noqa: E402

with open(os.path.join(work, "FAR.PRN"), "wb") as far:
    far.write(listing([
        export_line(1, b"146.52000", date=b"01/01/70", time=b"22:00:00"),
        export_line(2, b"146.52000", date=b"12/31/69", time=b"22:00:00")]))
with open(os.path.join(work, "ar3000.frr"), "wb") as bank:
    for n in range(1600):
        bank.write(struct.pack("<i", 14652000 + n * 500) + b"NNN" +
                   b"\0" * 8 + b"CHANNEL %-17d" % n)
header = b"bank,channel,frequency_mhz,mode,description\r\n"
rows = b"".join(b"1,%d,146.%05d,NFM,CHANNEL %d\r\n" % (c, c * 500, c)
                for c in range(1, 101))
limit = 4 << 20
with open(os.path.join(work, "full.csv"), "wb") as full:
    full.write(header + rows + b"\r\n" * ((limit - len(header + rows)) // 2))
with open(os.path.join(work, "past.csv"), "wb") as past:
    past.write(header + rows + b"\r\n" * (limit // 2))
EOF

printf '%-48s %6s %12s\n' run status "peak memory"
# measure NAME COMMAND...: runs COMMAND in the work folder and prints its
# status and peak resident set.
measure() {
  local name="$1"
  shift
  local status=0
  (cd "$work" && /usr/bin/time -v -o "$work/usage" "$@" >/dev/null \
    2>"$work/err") || status=$?
  printf '%-48s %6d %9s kB\n' "$name" "$status" \
    "$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' \
      "$work/usage")"
}

year=("$work"/year/*.PRN)
hitmap="$build_dir/hitmap"
measure "hitmap, a year: table" "$hitmap" "${year[@]}"
measure "hitmap, a year: --csv --nights" "$hitmap" --csv --nights "${year[@]}"
measure "hitmap, a year: --html --report" "$hitmap" --html year.html \
  --report YEAR.OUT "${year[@]}"
measure "hitmap, a year: --top 10000 --html" "$hitmap" --top 10000 --html \
  year.html "${year[@]}"
measure "hitmap, dates 100 years apart: --html" "$hitmap" --html far.html \
  FAR.PRN
measure "hitmap, dates 100 years apart: --csv --nights" "$hitmap" --csv \
  --nights FAR.PRN
measure "hitmap, a million lines" "$hitmap" MILLION.PRN
measure "hitmap, /dev/zero (ended by ulimit -t 2)" \
  bash -c "ulimit -t 2; exec $hitmap /dev/zero"
measure "banklist, 16 banks: --csv" "$build_dir/banklist" --csv
measure "banklist, /dev/zero (refused)" "$build_dir/banklist" /dev/zero
measure "bankload, a CSV just under 4 MiB: -n" "$build_dir/bankload" -b 1 -n \
  full.csv
measure "bankload, a CSV past 4 MiB (refused)" "$build_dir/bankload" -b 1 -n \
  past.csv
measure "bankload, /dev/zero (refused)" "$build_dir/bankload" -b 1 -n \
  /dev/zero
echo "to hold to: a year of listings under 65536 kB in every output;" \
  "a refused input no more than the limit it stops at"
