#!/usr/bin/env bash
# Reads a running window through AT-SPI, as a screen reader does: the
# labels a01fnamL and a02lnL by name with the texts they show, then slot
# A's text, its caret after a key, its selection, the announcement of a
# typed character, and the controls of a dialog opened later by name.
# Usage: a11y_test.sh <build dir>
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../e2e/lib.sh" "$build"
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing at-spi2-core (scripts/setup.sh installs it)"; exit 1; }

docs=$work/docs
mkdir -p "$docs"
printf 'one\r\ntwo\r\n' >"$docs/memo.txt"
printf '0,0,600,700\r\nAPG,%s/memo.txt,3,0\r\n' "$docs" >"$docs/nolva.dat"

labels=$work/labels.txt
timeout 90 dbus-run-session -- bash -c '
  # Every process this test started, ended by its pid: other sessions on
  # the machine keep theirs.
  descendants() { local child; for child in $(ps -o pid= --ppid "$1"); do descendants "$child"; echo "$child"; done; }
  /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.05
  done
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  (cd "$1" && exec "$2/nolva") >/dev/null 2>&1 & app=$!
  /usr/bin/python3 "$3/read_labels.py" a01fnamL a02lnL >"$4" &&
    /usr/bin/python3 "$3/read_text.py" >>"$4" &&
    xdotool key --clearmodifiers ctrl+g &&
    /usr/bin/python3 "$3/read_labels.py" Label1 edtE idoB >>"$4"
  status=$?
  kill $app $(descendants $bus) $bus 2>/dev/null
  exit $status' _ "$docs" "$build" "$here" "$labels" >"$work/a11y.log" 2>&1
grep -h "^timeout" "$labels" "$work/a11y.log"
check "AT-SPI finds the labels" test -s "$labels"
check "the file-name label shows the restored path" grep -qx "a01fnamL=$docs/memo.txt" "$labels"
check "the line label shows its own name before the first refresh" grep -qx "a02lnL=a02lnL" "$labels"
# The reader hears the text as it is, each line break the CR LF it is in the file.
check "slot A's whole text is read" grep -qxF "text='one\\r\\ntwo\\r\\n'" "$labels"
check "the caret offset follows a key" grep -qx "caret=3" "$labels"
check "the selected text is read" grep -qx "selected=one" "$labels"
check "an inserted character is announced" grep -qx "inserted=Z" "$labels"
check "the go-to dialog, made later, names its controls" grep -qx "edtE=" "$labels"
check "the go-to dialog's label is read with its caption" grep -qx "Label1=行番号(L)" "$labels"
finish
