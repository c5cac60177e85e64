#!/usr/bin/env bash
# Sets up, builds and starts the session-restoring editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "nolva: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run it inside a desktop session." >&2
  exit 1
fi
exec ./build/nolva
