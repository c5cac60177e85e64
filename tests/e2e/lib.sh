# Shared by the end-to-end tests: a real X server with a window manager,
# the real programs, real keys, and checks on the bytes they write.
# A failed check keeps a screenshot (xwd) in $artifacts. Every wait polls
# for what shows the step is done, with a deadline: the suites run in
# parallel on busy machines.

build=$(cd "$1" && pwd)
artifacts=${2:-$build/e2e-artifacts}
mkdir -p "$artifacts"
for tool in Xvfb openbox xdotool wmctrl xdpyinfo xwd strace; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  # Gone before the next suite may take the same display number.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls a command until it succeeds; false after the deadline (seconds).
# usage: poll <seconds> <command...>
poll() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The server picks a free display itself and writes its number. Without
# -noreset it would start anew when its first client (xdpyinfo) leaves,
# and refuse the next one meanwhile.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
poll 30 test -s "$work/display" || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
poll 30 xdpyinfo >/dev/null 2>&1 || { echo "no X server on $DISPLAY"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
poll 30 wmctrl -m >/dev/null 2>&1 || { echo "openbox did not start:"; cat "$work/openbox.log"; exit 1; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Backups and ledgers of the programs under test stay in the test's folder.
export XDG_STATE_HOME="$work/state"
export XDG_CONFIG_HOME="$work/config"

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
not_there() { [ ! -e "$1" ]; }
lacks() { ! grep -q "$2" "$1"; }
matches() { grep -aqE "$2" "$1"; }

# A folder whose session file restores slot A on doc.txt, which holds
# these bytes (a printf format) and is recorded as UTF-8.
document_session() {
  mkdir -p "$1"
  printf "$2" >"$1/doc.txt"
  printf '0,0,600,700\r\nAPG,%s/doc.txt,3,0\r\n' "$1" >"$1/nolva.dat"
}

# The visible window whose title matches, or nothing.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
windows_of_app() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
more_windows_than() { [ "$(windows_of_app)" -gt "$1" ]; }
not_running() { ! kill -0 "$1" 2>/dev/null; }

# Starts a build in folder $2 and waits until its window has the focus;
# sets app_pid and app_window. A command in app_wrapper (an array) runs it.
app_wrapper=()
start_app() {
  (cd "$2" && exec ${app_wrapper[@]+"${app_wrapper[@]}"} "$build/$1" >"$work/$1.log" 2>&1) &
  app_pid=$!
  pids+=("$app_pid")
  app_window=""
  poll 60 has_window '^nolva$'
  app_window=$(window_named '^nolva$')
  poll 20 active_is "$app_window"
}

# The program's windows titled nolva: the main window and its boxes (a
# tooltip or another passing window has another title).
windows_are() {
  [ "$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^nolva$' 2>/dev/null | wc -l)" -eq "$1" ]
}

# Starts nolva and waits for the window and a box over it (the question or
# the error of a recovery), which has the focus.
start_app_with_box() {
  (cd "$2" && exec "$build/$1" >"$work/$1.log" 2>&1) &
  app_pid=$!
  pids+=("$app_pid")
  poll 60 windows_are 2
}
# After the box is answered: the main window alone, with the focus.
box_answered() {
  poll 20 windows_are 1 || return 1
  app_window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^nolva$' 2>/dev/null | head -n 1)
  poll 20 active_is "$app_window"
}

# Clicks into the text shown and types at its end.
type_at_end() {
  xdotool mousemove --window "$app_window" 300 400 click 1
  keys ctrl+End
  typed "$1"
}

# Waits until a window with this title has the focus.
wait_for() {
  poll 30 has_window "$1" || { echo "no window $1"; return 1; }
  poll 20 active_is "$(window_named "$1")"
}
# Waits until no window has this title and the main window has the focus.
wait_gone() {
  poll 30 has_no_window "$1" || { echo "window $1 still open"; return 1; }
  poll 20 active_is "$app_window"
}
# Waits until the program shows more windows than $1 (a menu, a box).
wait_more_windows() { poll 20 more_windows_than "$1"; }

keys() { xdotool key --clearmodifiers "$@"; }
typed() { xdotool type --delay 15 "$1"; }

# Waits until the program has ended; false when it is still running.
ended() { poll 30 not_running "$app_pid"; }

# Waits until a file holds exactly these bytes (printf format).
comes_to_hold() { poll 20 same_bytes "$1" "$2"; }

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
