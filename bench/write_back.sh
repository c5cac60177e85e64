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
  local dir=$work/run before
  rm -rf "$dir" && mkdir -p "$dir"
  export XDG_STATE_HOME=$dir/state XDG_DATA_HOME=$dir/data
  cp "$work/big.txt" "$dir/big.txt"
  printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$dir/big.txt" >"$dir/nolva.dat"
  (cd "$dir" && exec /usr/bin/time -f '%U %S' -o "$work/times" "$build/nolva" >"$work/nolva.log" 2>&1) &
  local time_pid=$!
  pids+=("$time_pid")
  poll 30 pgrep -P "$time_pid" >/dev/null
  editor_pid=$(pgrep -P "$time_pid")
  pids+=("$editor_pid")
  poll 120 has_window "$editor_pid"
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | tail -n 1)
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  poll 300 idle "$editor_pid"
  xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
  xdotool key W
  poll 60 idle "$editor_pid"
  before=$(cpu_ms "$editor_pid")
  wmctrl -i -c "$window"
  wait "$time_pid" || true
  close_ms=$(awk -v before="$before" '{ print int(($1 + $2) * 1000 - before) }' "$work/times")
  if cmp -s "$work/big.txt" "$dir/big.txt"; then echo "nolva wrote nothing back" >&2; fi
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
