#!/usr/bin/env bash
# Keys at the end of a line of 5 million characters with word wrap on, in
# the whole program on a real X server (Xvfb, openbox), real keys through
# XTEST: Return and Ctrl+Z, each the CPU time it costs until the program is
# idle (the mean of many, as the kernel counts CPU time in ticks); then a
# storm of typing for a while, how long after the last key the program is
# idle, and whether the text written back at close holds every key. Run by
# hand, never in the test run:
#   bash bench/long_line_storm.sh [SECONDS] [WRAP: true|false] [DELAY_MS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
wrap=${2:-true}
build=$PWD/build
[ -x "$build/nolva" ] || { echo "build first: bash scripts/setup.sh"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work" || true
}
trap cleanup EXIT

poll() { # seconds, command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
poll 30 test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
poll 30 xdpyinfo >/dev/null 2>&1
openbox >/dev/null 2>&1 &
pids+=($!)
poll 30 wmctrl -m >/dev/null 2>&1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data

cpu_ms() { awk '{ print ($14 + $15) * 10 }' "/proc/$1/stat" 2>/dev/null; }
idle() {
  local a b
  a=$(cpu_ms "$1"); sleep 0.3; b=$(cpu_ms "$1")
  [ -n "$a" ] && [ "$a" = "$b" ]
}
has_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)" ]; }

head -c 5000000 /dev/zero | tr '\0' x >"$work/line.txt"
printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$work/line.txt" >"$work/nolva.dat"
(cd "$work" && exec "$build/nolva" >"$work/nolva.log" 2>&1) &
pid=$!
pids+=("$pid")
poll 120 has_window "$pid"
window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
xdotool windowsize "$window" 700 700 windowactivate --sync "$window" 2>/dev/null || true
poll 300 idle "$pid"
[ "$wrap" = true ] && xdotool key --clearmodifiers alt+o w && poll 300 idle "$pid"
xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
poll 300 idle "$pid"

# Return and Ctrl+Z in turn, each alone and measured until idle.
rounds=20
return_ms=0 undo_ms=0
for ((i = 0; i < rounds; ++i)); do
  before=$(cpu_ms "$pid"); xdotool key Return; poll 60 idle "$pid"
  return_ms=$((return_ms + $(cpu_ms "$pid") - before))
  before=$(cpu_ms "$pid"); xdotool key ctrl+z; poll 60 idle "$pid"
  undo_ms=$((undo_ms + $(cpu_ms "$pid") - before))
done
echo "wrap $wrap: Return $((return_ms / rounds)) ms CPU, Ctrl+Z $((undo_ms / rounds)) ms CPU (mean of $rounds, idle ticks included)"

# The storm: words, and a Return after every fifty, sent as fast as
# XTEST takes them with a pause of `delay` ms between keys (2: about 400
# keys a second, faster than anyone types), for the given time.
delay=${3:-2}
words=""
for ((i = 0; i < 50; ++i)); do words+="word$((i % 10)) "; done
typed=""
sent=0
start=$SECONDS
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  xdotool type --delay "$delay" "$words"
  xdotool key Return
  typed+=$words$'\n'
  sent=$((sent + ${#words} + 1))
done
last=$(date +%s.%N)
poll 600 idle "$pid"
settled=$(date +%s.%N)
echo "storm: $sent keys in $((SECONDS - start)) s; idle $(echo "$settled - $last - 0.3" | bc) s after the last key"

# Closed as the user closes it: the text is written back.
wmctrl -i -c "$window"
poll 120 bash -c "! kill -0 $pid 2>/dev/null"
python3 - "$work/line.txt" "$typed" <<'PY'
import sys
data = open(sys.argv[1], "rb").read().removeprefix(b"\xef\xbb\xbf")
expected = b"x" * 5_000_000 + sys.argv[2].replace("\n", "\r\n").encode()
print("written back: every key" if data == expected else
      f"written back: DIFFERS ({len(data)} bytes, {len(expected)} expected)")
PY
