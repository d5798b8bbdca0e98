#!/bin/bash
# Runs every benchmark program of a build once, one after the other, and keeps what each
# wrote in one folder, with what the figures need beside them: the date, the processors,
# the load average before and after each program, and the anchors measured in the same
# run (the C walk of the recording list, libedf's writer with the annotations it kept,
# plain QCustomPlot's page turn, `cat > /dev/null` of the cold-cache recording, SciPy
# beside the signal benchmark).  tools/bench-table.py turns the folder into the README's
# table.  Run it on a quiet machine: the figures are wall times.
#
#   tools/bench-all.sh [BUILD_DIR [OUT_DIR]]     (default: build, bench-results/<UTC time>)
#
# Each program's JSON (--benchmark_out) and console output are kept as <program>.json and
# <program>.txt; machine.txt holds the date, nproc and the load averages; timings.txt each
# program's wall time.  The whole run takes a few minutes on 15 processors (more the first
# time, while the fixtures kept between runs are made).
set -u

build=${1:-build}
out=${2:-bench-results/$(date -u +%Y%m%dT%H%M%SZ)}
bin="$build/bin"
if ! ls "$bin"/bench_* > /dev/null 2>&1; then
  echo "bench-all: no bench_* programs in $bin (build first)" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pravex-bench-all.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
{
  echo "date: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "nproc: $(nproc)"
  echo "cpus: $(grep -c ^processor /proc/cpuinfo)"
  echo "load_before: $(load)"
} > "$out/machine.txt"
: > "$out/timings.txt"

# Google Benchmark's default minimum time per row, said explicitly: the whole run stays
# well under ten minutes; rows that fix their own iterations or repetitions keep them.
min_time=0.5

run() {
  local name=$1
  shift
  local before start end
  before=$(load)
  start=$(date +%s.%N)
  "$@" --benchmark_out="$out/$name.json" --benchmark_out_format=json --benchmark_min_time=$min_time \
    > "$out/$name.txt" 2>&1
  local rc=$?
  end=$(date +%s.%N)
  printf '%s %.1f s rc %d load %s -> %s\n' "$name" "$(echo "$end - $start" | bc)" "$rc" "$before" "$(load)" \
    >> "$out/timings.txt"
  echo "bench-all: $name done (rc $rc)" >&2
}

for program in "$bin"/bench_*; do
  name=$(basename "$program")
  case "$name" in
    bench_cold)
      # The recording is left in the scratch folder, so that `cat` reads the same file.
      PRAVEX_BENCH_COLD_DIR="$scratch" run "$name" "$program"
      ;;
    *)
      run "$name" "$program"
      ;;
  esac
done

# The disk's own speed, as a shell reads it: the cold-cache recording with its pages
# dropped first, then `cat` of it into /dev/null (best of 3).
if [ -f "$scratch/LONG.RAW" ]; then
  /usr/bin/python3 - "$scratch/LONG.RAW" > "$out/anchor_cat.txt" << 'EOF'
import os, subprocess, sys, time
path = sys.argv[1]
best = None
for _ in range(3):
    fd = os.open(path, os.O_RDONLY)
    os.fdatasync(fd)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
    start = time.perf_counter()
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(f"cat_ms: {best * 1000:.1f}")
print(f"bytes: {os.path.getsize(path)}")
EOF
fi

# SciPy beside bench_signal (the script runs bench_signal's rows itself).
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import scipy' 2> /dev/null; then
  here=$(cd "$(dirname "$0")" && pwd)
  /usr/bin/python3 "$here/bench-signal-vs-scipy.py" "$build" > "$out/anchor_scipy.txt" 2>&1
fi

echo "load_after: $(load)" >> "$out/machine.txt"
echo "bench-all: results in $out" >&2
