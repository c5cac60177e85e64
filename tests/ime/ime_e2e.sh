#!/usr/bin/env bash
# Types Japanese the way a user does: fcitx5 with mozc in the test's own X
# server and session bus, nolva restored on a document, real keys. Checks
# that the text being composed is drawn inline at the caret, that the caret
# rectangle nolva reports to the input method (read off the bus) is there
# too and the candidate window opens next to it, also for text composed past
# the right edge and text that wraps, that the Enter that commits adds no
# line break and no auto-indent, and the bytes written back.
# Usage: ime_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh" "$@"
for tool in fcitx5 fcitx5-remote dbus-daemon dbus-send setpriv /usr/lib/mozc/mozc_server; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

# Mozc's server will not run as root: the input method and the program run
# as nobody when the suite runs as root, in a folder of their own.
user_dir=$(mktemp -d /tmp/nolva-ime-XXXXXX)
chmod 755 "$user_dir"
home=$user_dir/home
docs=$user_dir/docs
mkdir -p "$home/.config/fcitx5" "$home/.config/mozc" "$docs" "$user_dir/runtime"
chmod 700 "$user_dir/runtime"
# A profile whose one group holds the keyboard and mozc; Ctrl+Space switches.
cat >"$home/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
cp "$build/nolva" "$user_dir/nolva"
long_line=$(printf 'x%.0s' $(seq 150))
document_session "$docs" "  abc\\r\\nnext\\r\\n$long_line"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$user_dir"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run_as_user() {
  ${as_user[@]+"${as_user[@]}"} env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$user_dir/runtime" \
    XDG_STATE_HOME="$user_dir/state" ${bus:+DBUS_SESSION_BUS_ADDRESS="$bus"} "$@"
}
stop_user_processes() {
  # The bus daemon and what it started, and the mozc server, which leaves
  # its parent: known by the home folder in its environment, never by name.
  local pid
  for pid in $(pgrep -x mozc_server); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "HOME=$home" && kill "$pid"
  done
  if [ -s "$user_dir/bus.pid" ]; then
    pid=$(cat "$user_dir/bus.pid")
    kill $(ps -o pid= --ppid "$pid") "$pid" 2>/dev/null
  fi
}
trap 'stop_user_processes; cleanup; rm -rf "$user_dir"' EXIT

# A private session bus, and fcitx5 on it.
bus=""
run_as_user dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
  3>"$user_dir/bus.addr" 4>"$user_dir/bus.pid"
bus=$(head -n 1 "$user_dir/bus.addr")
run_as_user fcitx5 >"$work/fcitx5.log" 2>&1 &
pids+=($!)
fcitx_on_bus() {
  run_as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q true
}
poll 30 fcitx_on_bus || { echo "fcitx5 did not start:"; cat "$work/fcitx5.log"; exit 1; }

# What the program tells the input method, the caret's rectangle among it.
run_as_user dbus-monitor --session "type='method_call',interface='org.fcitx.Fcitx.InputContext1'" \
  >"$work/im-calls.log" 2>&1 &
pids+=($!)

# nolva, restored on the document, with the input method's Qt module.
(cd "$docs" && exec ${as_user[@]+"${as_user[@]}"} env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$user_dir/runtime" \
   XDG_STATE_HOME="$user_dir/state" DBUS_SESSION_BUS_ADDRESS="$bus" QT_IM_MODULE=fcitx \
   "$user_dir/nolva" >"$work/nolva.log" 2>&1) &
app_pid=$!
pids+=("$app_pid")
poll 60 has_window '^nolva$'
app_window=$(window_named '^nolva$')
poll 20 active_is "$app_window"
eval "$(xdotool getwindowgeometry --shell "$app_window")"
window_rect="$X $Y $WIDTH $HEIGHT"

# The caret at the end of the first line, then the input method on.
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home End
keys ctrl+space
mozc_active() { [ "$(run_as_user fcitx5-remote 2>/dev/null)" = 2 ]; }
check "Ctrl+Space switches mozc on" poll 20 mozc_active

# Each visible window with its place and size: the input method's window
# may exist all along, off the screen, and move in when it shows.
visible_windows() {
  local window
  for window in $(xdotool search --onlyvisible --class '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || continue
    [ "$WIDTH" -ge 20 ] && [ "$HEIGHT" -ge 20 ] && [ "$window" != "$app_window" ] &&
      [ "$X" -lt 1280 ] && [ "$Y" -lt 1024 ] && echo "$window $X $Y $WIDTH $HEIGHT"
  done | sort
}
visible_windows >"$work/windows-before"
xwd -root -silent >"$work/before.xwd"

typed nihongo
# The candidate window: a window that was not there before.
candidate_window() { comm -13 "$work/windows-before" <(visible_windows) | head -n 1 | cut -d' ' -f2-; }
candidate_shown() { [ -n "$(candidate_window)" ]; }
check "a candidate window opens while composing" poll 20 candidate_shown
candidate_rect=$(candidate_window)
candidate_rect=${candidate_rect:-0 0 0 0}
composing_drawn() {
  xwd -root -silent >"$work/composing.xwd"
  python3 "$here/screen_diff.py" "$work/before.xwd" "$work/composing.xwd" $window_rect $candidate_rect >/dev/null
}
poll 20 composing_drawn
python3 "$here/xwd_image.py" "$work/composing.xwd" "$artifacts/ime-composing.png" 2>/dev/null
# The last caret rectangle the program reported: the four numbers after a
# SetCursorRect call in the bus monitor's log.
reported_caret() {
  awk '/^method call/ { taking = /member=SetCursorRect/; n = 0; numbers = ""; next }
       taking && $1 == "int32" && n < 4 { numbers = numbers " " $2; if (++n == 4) last = numbers }
       END { print (last == "" ? "0 0 0 0" : last) }' "$work/im-calls.log"
}
judge() {
  python3 "$here/preedit_checks.py" "$1" "$work/before.xwd" "$work/composing.xwd" \
    $window_rect $candidate_rect $(reported_caret)
}
# Types romaji with mozc after a screenshot, until the composed text and
# its candidate window show.
compose() {
  visible_windows >"$work/windows-before"
  xwd -root -silent >"$work/before.xwd"
  typed "$1"
  poll 20 candidate_shown
  candidate_rect=$(candidate_window)
  candidate_rect=${candidate_rect:-0 0 0 0}
  poll 20 composing_drawn
}
# The monitor's log may lag behind the screen: polled, then judged once
# more to say why.
judge_settled() { poll 10 judge "$1" >/dev/null || judge "$1"; }
check "the text being composed is drawn inline in the edit control" judge inline
check "it is drawn at the caret" judge at-caret
check "the caret the control reports is at the composed text" judge_settled caret
check "the candidate window opens next to that caret" judge_settled candidates

# Space converts, Return commits: 日本語, and nothing else.
keys space
candidate_gone() { ! candidate_shown; }
keys Return
check "the candidate window closes on commit" poll 20 candidate_gone

# At the end of a line wider than the window: what is composed runs past
# the right edge, and the view follows it.
keys ctrl+End
compose nihongonihongonihongo
check "text composed past the right edge: the caret reported is in the window" judge_settled in-window
check "and the candidate window opens next to it" judge_settled candidates
keys Return
poll 20 candidate_gone

# Word wrap on: a long composition wraps, and the caret is on its last row.
shown=$(windows_of_app); keys alt+o; wait_more_windows "$shown"; keys w
compose nihongonihongonihongonihongonihongonihongonihongonihongo
check "text composed over a row's end wraps, the caret reported on its last row" judge_settled wrapped
check "and the candidate window opens next to it" judge_settled candidates
keys Return
poll 20 candidate_gone
wmctrl -c nolva
check "nolva ends when closed" ended
nihongo='\xe3\x81\xab\xe3\x81\xbb\xe3\x82\x93\xe3\x81\x94'
check "日本語 is written at the caret, the commit's Enter adding no break and no blanks" \
  same_bytes "$docs/doc.txt" "\\xef\\xbb\\xbf  abc\\xe6\\x97\\xa5\\xe6\\x9c\\xac\\xe8\\xaa\\x9e\\r\\nnext\\r\\n$long_line$(printf "$nihongo%.0s" $(seq 11))"

finish
