#!/usr/bin/env bash
# Writing a 50 MB document back, as the whole program pays for it, beside
# another editor's save: each alone on a real X server (Xvfb, openbox) with
# the same file, one key typed at its end. nolva writes its documents back
# as it closes: its CPU time from the close to its end, the end of the
# program counted in. kwrite saves with Ctrl+S: its CPU time until idle.
# Run by hand, never in the test run:
#   bash bench/write_back.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
. bench/x_session.sh
make_documents big

# nolva under time(1), which tells its CPU time when it ends; the close's
# share is that less what /proc counted before it. Sets close_ms.
close_nolva() {
  local before
  cp "$work/big.txt" "$work/nolva.txt"
  rm -f "$work/times"
  nolva_under=(/usr/bin/time -f '%U %S' -o "$work/times")
  launch_editor nolva "$work/nolva.txt"
  nolva_under=()
  xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
  xdotool key W
  poll 60 idle "$editor_pid"
  before=$(cpu_ms "$editor_pid")
  wmctrl -i -c "$window"
  poll 120 test -s "$work/times"
  close_ms=$(awk -v before="$before" '{ print int(($1 + $2) * 1000 - before) }' "$work/times")
  if cmp -s "$work/big.txt" "$work/nolva.txt"; then echo "nolva wrote nothing back" >&2; fi
}

for ((run = 0; run < runs; ++run)); do
  close_nolva
  echo "nolva: close, writing 50 MB back, ${close_ms} ms CPU"
  if command -v kwrite >/dev/null; then
    cp "$work/big.txt" "$work/kwrite.txt"
    launch_editor kwrite "$work/kwrite.txt"
    xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
    xdotool key W
    poll 60 idle "$editor_pid"
    before=$(cpu_ms "$editor_pid")
    xdotool key --clearmodifiers ctrl+s
    poll 120 idle "$editor_pid"
    echo "kwrite: Ctrl+S of 50 MB $(($(cpu_ms "$editor_pid") - before)) ms CPU"
    stop_editor
  fi
done
