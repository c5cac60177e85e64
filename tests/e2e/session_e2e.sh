#!/usr/bin/env bash
# Runs the real nolva and nolva-plain in a real X server with a window
# manager, closes them the ways a user does, and judges the bytes they write.
# Usage: session_e2e.sh <build dir>
set -uo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool wmctrl xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
display=""
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

passed=0
failed=0
check() { # name, condition...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
same_bytes() { cmp -s "$1" <(printf "$2"); }
lacks() { ! grep -q "$2" "$1"; }

# Starts a build in folder $2 and waits for its window; sets app_pid.
start_app() {
  (cd "$2" && exec "$build/$1" >"$work/$1.log" 2>&1) &
  app_pid=$!
  pids+=("$app_pid")
  timeout 20 xdotool search --sync --onlyvisible --name '^nolva$' >/dev/null
  sleep 0.5
}

# Waits until the program has ended; false when it is still running.
ended() {
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

docs="$work/docs"
mkdir -p "$docs"

# 1. Restore, then close through the window manager: the document read as
#    ANSI is written back in UTF-8, and the bounds come back as they were read.
printf '\x93\xfa\x96\x7b\r\nline2\r\n' >"$docs/doc.txt"
printf '100,150,500,600\r\nAPG,%s/doc.txt,0,0\r\n' "$docs" >"$docs/nolva.dat"
start_app nolva "$docs"
wmctrl -c nolva
check "nolva ends when the window manager closes it" ended
check "document written back in UTF-8 with its mark" same_bytes "$docs/doc.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\nline2\r\n'
check "bounds written equal bounds restored" same_bytes "$docs/nolva.dat" "100,150,500,600\r\nAPG,$docs/doc.txt,3,0\r\n"

# 2. The plain build never reads the session, and Alt+F4 closes it.
start_app nolva-plain "$docs"
xdotool key --clearmodifiers alt+F4
check "nolva-plain ends on Alt+F4" ended
check "nolva-plain records the bounds alone" lacks "$docs/nolva.dat" APG
check "nolva-plain leaves the document alone" same_bytes "$docs/doc.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\nline2\r\n'

# 3. The Close button, reached with its access key.
rm -f "$docs/nolva.dat"
start_app nolva "$docs"
xdotool key --clearmodifiers alt+c
check "the Close button ends nolva" ended
check "the Close button writes the session file" test -s "$docs/nolva.dat"

# 4. A document that cannot be written back keeps the window open.
printf '1,2,500,600\r\nAPG,%s/doc.txt,3,0\r\n' "$docs" >"$docs/nolva.dat"
start_app nolva "$docs"
rm "$docs/doc.txt" && mkdir "$docs/doc.txt"
wmctrl -c nolva
sleep 1
check "a failed write-back keeps nolva running" kill -0 "$app_pid"
check "a failed write-back shows an error box" test "$(xdotool search --onlyvisible --name '^nolva$' | wc -l)" -ge 2
check "a failed write-back keeps the last session file" same_bytes "$docs/nolva.dat" "1,2,500,600\r\nAPG,$docs/doc.txt,3,0\r\n"
kill "$app_pid"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
