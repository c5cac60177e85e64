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
. bench/x_session.sh
export XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data


make_documents line
printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$work/line.txt" >"$work/nolva.dat"
(cd "$work" && exec "$build/nolva" >"$work/nolva.log" 2>&1) &
pid=$!
pids+=("$pid")
poll 120 has_window "$pid"
window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
xdotool windowsize "$window" 700 700 windowactivate --sync "$window" 2>/dev/null || true
poll 300 idle "$pid" 0.3
[ "$wrap" = true ] && xdotool key --clearmodifiers alt+o w && poll 300 idle "$pid" 0.3
xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
poll 300 idle "$pid" 0.3

# Return and Ctrl+Z in turn, each alone and measured until idle.
rounds=20
return_ms=0 undo_ms=0
for ((i = 0; i < rounds; ++i)); do
  before=$(cpu_ms "$pid"); xdotool key Return; poll 60 idle "$pid" 0.3
  return_ms=$((return_ms + $(cpu_ms "$pid") - before))
  before=$(cpu_ms "$pid"); xdotool key ctrl+z; poll 60 idle "$pid" 0.3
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
poll 600 idle "$pid" 0.3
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
