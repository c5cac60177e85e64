#!/usr/bin/env bash
# PageDown held down through a 50 MB document, in the whole program on a
# real X server (Xvfb, openbox), the X server repeating the key at its own
# rate: the CPU the program takes while the key is held, and how long after
# the key comes up it is idle (a program that keeps up with the repeat is
# idle at once), and how far the caret got. Run by hand, never in the test
# run:
#   bash bench/held_page_down.sh [SECONDS] [WRAP: true|false]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
wrap=${2:-false}
. bench/x_session.sh
make_documents big
# The X server repeats the held key at its defaults: after 660 ms, 25 a second.

launch_editor nolva "$work/big.txt"
[ "$wrap" = true ] && xdotool key --clearmodifiers alt+o w && poll 300 idle "$editor_pid" 0.3
xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+Home
poll 300 idle "$editor_pid" 0.3

before=$(cpu_ms "$editor_pid")
xdotool keydown Next
sleep "$seconds"
xdotool keyup Next
up=$(date +%s.%N)
poll 600 idle "$editor_pid" 0.2
settled=$(date +%s.%N)
echo "wrap $wrap: PageDown held $seconds s: $(($(cpu_ms "$editor_pid") - before)) ms CPU;" \
  "idle $(echo "$settled - $up - 0.2" | bc) s after the key came up"

# Where the caret got to: a mark typed there, found in the text written back.
xdotool type Q
poll 60 idle "$editor_pid" 0.2
wmctrl -i -c "$window"
poll 120 bash -c "! kill -0 $editor_pid 2>/dev/null"
python3 - "$work/big.txt" <<'PY'
import sys
for number, line in enumerate(open(sys.argv[1], encoding="utf-8-sig", newline="\r\n"), 1):
    if "Q" in line:
        print(f"the caret got to line {number:,}")
        break
else:
    print("no mark written back")
PY
