# Shared by the end-to-end tests: a real X server with a window manager,
# the real programs, real keys, and checks on the bytes they write.
# A failed check keeps a screenshot (xwd) in $artifacts.

build=$(cd "$1" && pwd)
artifacts=${2:-$build/e2e-artifacts}
mkdir -p "$artifacts"
for tool in Xvfb openbox xdotool wmctrl xdpyinfo xwd; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

display=""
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
check() { # name, command...
  local name=$1; shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1)); echo "FAILED: $name"
    xwd -root -silent >"$artifacts/$(echo "$name" | tr -c 'A-Za-z0-9' _).xwd" 2>/dev/null
  fi
}
same_bytes() { cmp -s "$1" <(printf "$2"); }
lacks() { ! grep -q "$2" "$1"; }
matches() { grep -aqE "$2" "$1"; }

# Starts a build in folder $2 and waits for its window; sets app_pid and app_window.
start_app() {
  (cd "$2" && exec "$build/$1" >"$work/$1.log" 2>&1) &
  app_pid=$!
  pids+=("$app_pid")
  app_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^nolva$' | head -n 1)
  sleep 0.5
}

# Waits for a window with this title and gives it a moment to settle.
wait_for() { timeout 10 xdotool search --sync --onlyvisible --name "$1" >/dev/null; sleep 0.4; }

keys() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
typed() { xdotool type --delay 15 "$1"; sleep 0.2; }

# Waits until the program has ended; false when it is still running.
ended() {
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
