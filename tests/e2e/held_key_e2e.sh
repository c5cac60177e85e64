#!/usr/bin/env bash
# Enter held down in the text area, with real X key events and their
# auto-repeat, in a real X server with a window manager.
# Usage: held_key_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"

QT_QPA_PLATFORM=xcb "$build/tests/ui_held_key_tests"
