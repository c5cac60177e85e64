#!/usr/bin/env bash
# Replace All in a 50 MB document, nolva beside other editors, as the whole
# program pays for it: each editor alone on a real X server (Xvfb, openbox)
# with the same file, Replace All of one word by another through the
# editor's own dialog, then the CPU time until the program is idle again
# and the peak memory above what it held before. Twice in a row: the first
# Replace All after the read, then one more. Run by hand, never in the
# test run:
#   bash bench/replace_all.sh [RUNS] [EDITORS...]
# Editors: nolva kwrite (those installed). Needs root or the program's own
# user, for /proc/PID/clear_refs.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift $(($# < 1 ? $# : 1))
editors=("$@")
[ ${#editors[@]} -gt 0 ] || editors=(nolva kwrite)
. bench/x_session.sh
mkdir -p "$XDG_CONFIG_HOME"

# Japanese prose in lines of about 60 characters, 50 MB, with the word
# "abc" in it about 200,000 times.
python3 bench/prose.py "$work/big.txt" 17000000 31

kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }


# The dialog or bar, opened and filled in, before the measure starts.
fill_replace() { # editor, find, replacement
  case $1 in
    nolva) xdotool key --clearmodifiers ctrl+h; poll 30 idle "$editor_pid"
           xdotool key --clearmodifiers alt+n ctrl+a; xdotool type "$2"
           xdotool key --clearmodifiers alt+p ctrl+a; xdotool type "$3" ;;
    kwrite) xdotool key --clearmodifiers ctrl+r; poll 30 idle "$editor_pid"
            xdotool key --clearmodifiers ctrl+a; xdotool type "$2"
            xdotool key Tab ctrl+a; xdotool type "$3" ;;
  esac
  poll 30 idle "$editor_pid"
}

# Replace All, then the CPU ms until idle and the peak above the start.
measure() { # editor, label, find, replacement
  fill_replace "$1" "$3" "$4"
  echo 5 >"/proc/$editor_pid/clear_refs"
  local rss cpu
  rss=$(kib "$editor_pid" VmRSS); cpu=$(cpu_ms "$editor_pid")
  xdotool key --clearmodifiers alt+a
  poll 300 idle "$editor_pid"
  printf '%s %s cpu %d ms peak +%d MiB\n' "$1" "$2" $(($(cpu_ms "$editor_pid") - cpu)) \
    $((($(kib "$editor_pid" VmHWM) - rss) / 1024))
}

for ((run = 0; run < runs; ++run)); do
  for editor in "${editors[@]}"; do
    command -v "$editor" >/dev/null || [ "$editor" = nolva ] || continue
    launch_editor "$editor" "$work/big.txt" || { echo "$editor did not settle" >&2; continue; }
    measure "$editor" first abc xyz
    measure "$editor" again xyz abc
    kill -9 "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  done
done
