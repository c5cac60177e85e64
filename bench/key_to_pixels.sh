#!/usr/bin/env bash
# Key to pixels, nolva beside other editors, as a user feels it: each
# editor alone on a real X server (Xvfb, openbox) with the same file, the
# caret at its end, keys W and BackSpace in turn every 150 ms through XTEST,
# the window's pixels read back until they change (bench/keys). Run by
# hand, never in the test run:
#   bash bench/key_to_pixels.sh [RUNS] [KEYS] [EDITORS...]
# Editors: nolva kwrite featherpad mousepad (those installed). Prints, for
# each document, word wrap off and on, and editor: the median and the 95th
# percentile of every key's milliseconds over all runs, and the first
# key's after the file is read. DOCUMENTS (small big line) and WRAPS
# (false true) choose fewer cases.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
keys=${2:-40}
shift $(($# < 2 ? $# : 2))
editors=("$@")
[ ${#editors[@]} -gt 0 ] || editors=(nolva kwrite featherpad mousepad)
build=$PWD/build
[ -x "$build/bench/key_to_pixels" ] || { echo "build first: bash bench/run.sh (needs libxtst-dev)"; exit 1; }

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
export GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1

# The documents: Japanese prose in lines of about 60 characters, 5 KB and
# 50 MB, and one line of 5 million characters.
python3 - "$work" <<'EOF'
import sys
words = ["日本語の", "文章を", "書いて", "いる。", "これは", "テスト", "です", "。", "abc ", "エディタ", "で", "読む", "、"]
def prose(size):
    out, line, i, total = [], "", 0, 0
    while total < size:
        line += words[(i * 7 + i // 13) % len(words)]
        i += 1
        if len(line) >= 60:
            out.append(line + "\r\n")
            total += len(line) + 2
            line = ""
    return "".join(out)
open(sys.argv[1] + "/small.txt", "w", encoding="utf-8", newline="").write(prose(1700))
open(sys.argv[1] + "/big.txt", "w", encoding="utf-8", newline="").write(prose(17_000_000))
open(sys.argv[1] + "/line.txt", "w", encoding="utf-8", newline="").write("x" * 5_000_000)
EOF

# Word wrap for each editor, set before it starts.
wrap_settings() { # on: true or false
  mkdir -p "$XDG_CONFIG_HOME/featherpad" "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[KTextEditor View]\nDynamic Word Wrap=%s\n' "$1" >"$XDG_CONFIG_HOME/kwriterc"
  printf '[text]\nwrapByDefault=%s\n' "$1" >"$XDG_CONFIG_HOME/featherpad/fp.conf"
  printf '[org/xfce/mousepad/preferences/view]\nword-wrap=%s\n' "$1" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
}

# Busy: the CPU time of the program moved in the last half second.
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
idle() {
  local a b
  a=$(cpu_of "$1"); sleep 0.5; b=$(cpu_of "$1")
  [ -n "$a" ] && [ "$a" = "$b" ]
}

has_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)" ]; }

start_editor() { # editor, document, wrap
  # Each start afresh: no journal of nolva's nor swap file of kwrite's
  # left by the one killed before, which would ask to recover.
  local dir=$work/run
  rm -rf "$dir" "$work"/.*.kate-swp && mkdir -p "$dir"
  export XDG_STATE_HOME=$dir/state XDG_DATA_HOME=$dir/data
  case $1 in
    nolva)
      printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$2" >"$dir/nolva.dat"
      (cd "$dir" && exec "$build/nolva" >"$work/nolva.log" 2>&1) & ;;
    kwrite) kwrite "$2" >/dev/null 2>&1 & ;;
    featherpad) featherpad "$2" >/dev/null 2>&1 & ;;
    mousepad) mousepad "$2" >/dev/null 2>&1 & ;;
  esac
  editor_pid=$!
  pids+=("$editor_pid")
  poll 120 has_window "$editor_pid" || return 1
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | tail -n 1)
  xdotool windowsize "$window" 700 700 windowactivate --sync "$window" 2>/dev/null || true
  poll 300 idle "$editor_pid" || return 1
  if [ "$1" = nolva ] && [ "$3" = true ]; then
    xdotool key --clearmodifiers alt+o w
    poll 300 idle "$editor_pid" || return 1
  fi
  xdotool mousemove --window "$window" 300 300 click 1 key --clearmodifiers ctrl+End
  poll 300 idle "$editor_pid"
}

stop_editor() {
  kill -9 "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
}

summary() { # file of milliseconds: median, 95th percentile, timeouts
  sort -n "$1" | awk '/timeout/ { t++; next } { v[n++] = $1 }
    END { if (n) printf "median %.2f ms  p95 %.2f ms", v[int((n - 1) / 2)], v[int(n * 0.95 - 0.5)];
          if (t) printf "  %d timeouts", t; printf "\n" }'
}

for document in ${DOCUMENTS:-small big line}; do
  for wrap in ${WRAPS:-false true}; do
    wrap_settings "$wrap"
    for editor in "${editors[@]}"; do : >"$work/$editor.ms"; : >"$work/$editor.first"; done
    for ((run = 0; run < runs; ++run)); do
      for editor in "${editors[@]}"; do
        command -v "$editor" >/dev/null || [ "$editor" = nolva ] || continue
        if ! start_editor "$editor" "$work/$document.txt" "$wrap"; then
          echo "$editor did not settle on $document.txt within the deadline" >&2
          echo timeout >>"$work/$editor.first"
          stop_editor
          continue
        fi
        "$build/bench/key_to_pixels" "$window" "$keys" 150 >"$work/keys"
        head -n 1 "$work/keys" >>"$work/$editor.first"
        tail -n +2 "$work/keys" >>"$work/$editor.ms"
        stop_editor
      done
    done
    for editor in "${editors[@]}"; do
      [ -s "$work/$editor.ms" ] || continue
      printf '%-6s wrap %-5s %-10s keys: %s' "$document" "$wrap" "$editor" "$(summary "$work/$editor.ms")"
      printf '   first key: %s\n' "$(summary "$work/$editor.first")"
    done
  done
done
