#!/usr/bin/env bash
# Measures the programs as a user meets them: CPU seconds and peak memory
# from start until the window is shown and the program is idle, for nolva
# (empty start, and restoring a session that names a big file) beside the
# minimal Qt program opening the same file, in one run.
# Usage: bench/measure_start.sh [build dir] [build dir of an earlier version]
#        (needs Xvfb; scripts/setup.sh installs it). kwrite, where installed,
#        opens the same files as the best peer editor.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
earlier=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
line = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。 ASCII text 12345\r\n"
text = line * (50_000_000 // len(line.encode("utf-8")))
open(f"{work}/big-utf8.txt", "wb").write(text.encode("utf-8"))
text = line * (20_000_000 // len(line.encode("cp932")))
open(f"{work}/big-932.txt", "wb").write(text.encode("cp932"))
open(f"{work}/one-line.txt", "wb").write((line.strip() * (5_000_000 // len(line))).encode("utf-8"))
PY

ticks=$(getconf CLK_TCK)
# Runs a command until its CPU time stops growing; prints CPU seconds and peak MB.
# A tick per sample is a blinking caret, not work: idle all the same.
measure() {
  local dir=$1; shift
  (cd "$dir" && exec "$@" >/dev/null 2>&1) &
  local pid=$! last=-1 now=0 still=0
  while [ "$still" -lt 5 ]; do
    sleep 0.2
    now=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    if [ "$((now - last))" -le 1 ]; then still=$((still + 1)); else still=0; fi
    last=$now
  done
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v t="$now" -v k="$ticks" -v p="$peak" 'BEGIN {printf "%.2f s CPU, %.0f MB peak", t / k, p / 1024}'
}

empty=$work/empty; mkdir -p "$empty"
utf8=$work/utf8; mkdir -p "$utf8"; printf '0,0,608,708\r\nAPG,%s/big-utf8.txt,3,0\r\n' "$work" >"$utf8/nolva.dat"
ansi=$work/ansi; mkdir -p "$ansi"; printf '0,0,608,708\r\nAPG,%s/big-932.txt,0,0\r\n' "$work" >"$ansi/nolva.dat"
long=$work/long; mkdir -p "$long"; printf '0,0,608,708\r\nAPG,%s/one-line.txt,3,0\r\n' "$work" >"$long/nolva.dat"

# Rounds interleave the programs, so that a noisy machine slows them alike;
# each row shows the median of the rounds.
rounds=${ROUNDS:-3}
rows=("minimal Qt, empty|$empty|$build/bench/minimal_qt_open"
      "nolva, empty start|$empty|$build/nolva"
      "minimal Qt, 50 MB UTF-8|$empty|$build/bench/minimal_qt_open $work/big-utf8.txt"
      "nolva, 50 MB UTF-8 session|$utf8|$build/nolva"
      "minimal Qt, 20 MB cp932|$empty|$build/bench/minimal_qt_open $work/big-932.txt Shift_JIS"
      "nolva, 20 MB cp932 session|$ansi|$build/nolva"
      "minimal Qt, 5 MB one line|$empty|$build/bench/minimal_qt_open $work/one-line.txt"
      "nolva, 5 MB one line session|$long|$build/nolva")
if [ -n "$earlier" ]; then
  rows+=("earlier nolva, empty start|$empty|$earlier/nolva"
         "earlier nolva, 50 MB UTF-8|$utf8|$earlier/nolva"
         "earlier nolva, 20 MB cp932|$ansi|$earlier/nolva"
         "earlier nolva, 5 MB one line|$long|$earlier/nolva")
fi
if command -v kwrite >/dev/null; then
  rows+=("kwrite, empty|$empty|kwrite"
         "kwrite, 50 MB UTF-8|$empty|kwrite $work/big-utf8.txt"
         "kwrite, 20 MB cp932|$empty|kwrite --encoding Shift-JIS $work/big-932.txt"
         "kwrite, 5 MB one line|$empty|kwrite $work/one-line.txt")
fi
results=$work/results
for round in $(seq "$rounds"); do
  for i in "${!rows[@]}"; do
    IFS='|' read -r name dir command <<<"${rows[$i]}"
    # shellcheck disable=SC2086
    echo "$i $(measure "$dir" $command)" >>"$results"
  done
done
for i in "${!rows[@]}"; do
  IFS='|' read -r name _ <<<"${rows[$i]}"
  cpu=$(awk -v i="$i" '$1 == i {print $2}' "$results" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  mem=$(awk -v i="$i" '$1 == i {print $5}' "$results" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-28s %5.2f s CPU  %4d MB peak\n' "$name:" "$cpu" "$mem"
done
