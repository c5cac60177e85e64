# Sourced by the benchmarks that drive whole programs: a scratch folder
# ($work) and the processes started ($pids), both gone at exit; poll; a
# real X server (Xvfb, at a display it chooses) with a window manager; an
# editor started on a file, word wrap set as asked, the caret at the end,
# and left to settle.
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

# The program's CPU time (user and system) in ms, counted in ticks.
cpu_ms() { awk '{ print ($14 + $15) * 10 }' "/proc/$1/stat" 2>/dev/null; }
# The CPU time in µs its threads have run, to the nanosecond: for the cost
# of a single key, below a tick. A thread that has ended is not counted.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d\n", ns / 1000 }'; }
# Idle: the program's CPU time did not move for `seconds` (0.5).
idle() { # pid [seconds]
  local a b
  a=$(cpu_ms "$1"); sleep "${2:-0.5}"; b=$(cpu_ms "$1")
  [ -n "$a" ] && [ "$a" = "$b" ]
}
has_window() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)" ]; }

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

# The arguments of the benchmarks that send keys to editors side by side:
# runs, keys and editors (by default every one of those compared).
runs_keys_editors() { # [RUNS] [KEYS] [EDITORS...]
  runs=${1:-3}
  keys=${2:-40}
  shift $(($# < 2 ? $# : 2))
  editors=("$@")
  [ ${#editors[@]} -gt 0 ] || editors=(nolva kwrite featherpad mousepad)
}

# The documents the benchmarks open, made in $work as NAME.txt: small and
# big, Japanese prose in lines of about 60 characters, 5 KB and 50 MB; line,
# one line of 5 million characters.
make_documents() { # names...
  local name
  for name in "$@"; do
    case $name in
      small) python3 bench/prose.py "$work/small.txt" 1700 ;;
      big) python3 bench/prose.py "$work/big.txt" 17000000 ;;
      line) head -c 5000000 /dev/zero | tr '\0' x >"$work/line.txt" ;;
    esac
  done
}

# Starts an editor on a file, afresh (no journal of nolva's nor swap file
# of kwrite's left by one killed before, which would ask to recover), its
# window 700 by 700, and waits until it is idle: sets editor_pid, window.
# nolva runs under the command in `nolva_under`, if any (time(1), say);
# editor_pid is still nolva's own.
nolva_under=()
launch_editor() { # editor, document
  local dir=$work/run
  rm -rf "$dir" "$work"/.*.kate-swp && mkdir -p "$dir"
  export XDG_STATE_HOME=$dir/state XDG_DATA_HOME=$dir/data
  case $1 in
    nolva)
      printf '0,0,700,700\r\nAPG,%s,3,0\r\n' "$2" >"$dir/nolva.dat"
      (cd "$dir" && exec "${nolva_under[@]}" "$build/nolva" >"$work/nolva.log" 2>&1) & ;;
    *) "$1" "$2" >/dev/null 2>&1 & ;;
  esac
  editor_pid=$!
  pids+=("$editor_pid")
  if [ "$1" = nolva ] && [ ${#nolva_under[@]} -gt 0 ]; then
    poll 30 pgrep -P "$editor_pid" >/dev/null || return 1
    editor_pid=$(pgrep -P "$editor_pid")
    pids+=("$editor_pid")
  fi
  poll 120 has_window "$editor_pid" || return 1
  window=$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | tail -n 1)
  xdotool windowsize "$window" 700 700 windowactivate --sync "$window" 2>/dev/null || true
  poll 300 idle "$editor_pid"
}

# Word wrap for each of the other editors, in its settings.
wrap_settings() { # on: true or false
  mkdir -p "$XDG_CONFIG_HOME/featherpad" "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[KTextEditor View]\nDynamic Word Wrap=%s\n' "$1" >"$XDG_CONFIG_HOME/kwriterc"
  printf '[text]\nwrapByDefault=%s\n' "$1" >"$XDG_CONFIG_HOME/featherpad/fp.conf"
  printf '[org/xfce/mousepad/preferences/view]\nword-wrap=%s\n' "$1" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
}

# Starts an editor with word wrap as asked (nolva's own is switched with
# its menu), the caret at the end of the document, and waits until idle.
start_editor() { # editor, document, wrap: true or false
  wrap_settings "$3"
  launch_editor "$1" "$2" || return 1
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
