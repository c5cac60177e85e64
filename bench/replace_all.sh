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
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"

# Japanese prose in lines of about 60 characters, 50 MB, with the word
# "abc" in it about 200,000 times.
python3 - "$work" <<'EOF'
import sys
words = ["日本語の", "文章を", "書いて", "いる。", "これは", "テスト", "です", "。", "エディタ", "で", "読む", "、"]
out, line, i, total, count = [], "", 0, 0, 0
while total < 17_000_000:
    if i % 31 == 0:
        line += "abc "
        count += 1
    line += words[(i * 7 + i // 13) % len(words)]
    i += 1
    if len(line) >= 60:
        out.append(line + "\r\n")
        total += len(line) + 2
        line = ""
open(sys.argv[1] + "/big.txt", "w", encoding="utf-8", newline="").write("".join(out))
print(f"{count} occurrences of abc", file=sys.stderr)
EOF

cpu_ms() { awk '{ print ($14 + $15) * 10 }' "/proc/$1/stat" 2>/dev/null; }
idle() {
  local a b
  a=$(cpu_ms "$1"); sleep 0.5; b=$(cpu_ms "$1")
  [ -n "$a" ] && [ "$a" = "$b" ]
}
kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
has_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)" ]; }

start_editor() { # editor, document
  local dir=$work/run
  rm -rf "$dir" "$work"/.*.kate-swp && mkdir -p "$dir"
  export XDG_STATE_HOME=$dir/state XDG_DATA_HOME=$dir/data
  case $1 in
    nolva)
      printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$2" >"$dir/nolva.dat"
      (cd "$dir" && exec "$build/nolva" >"$work/nolva.log" 2>&1) & ;;
    kwrite) kwrite "$2" >/dev/null 2>&1 & ;;
  esac
  editor_pid=$!
  pids+=("$editor_pid")
  poll 120 has_window "$editor_pid" || return 1
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | tail -n 1)
  xdotool windowsize "$window" 700 700 windowactivate --sync "$window" 2>/dev/null || true
  poll 300 idle "$editor_pid"
}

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
    start_editor "$editor" "$work/big.txt" || { echo "$editor did not settle" >&2; continue; }
    measure "$editor" first abc xyz
    measure "$editor" again xyz abc
    kill -9 "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  done
done
