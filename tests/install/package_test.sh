#!/usr/bin/env bash
# Installs the build into a scratch prefix, validates the desktop entry and
# the AppStream metadata, builds the .deb, unpacks it into a scratch root and
# starts the installed program once under Xvfb.
# Usage: package_test.sh <build dir>
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../e2e/lib.sh" "$build"
for tool in desktop-file-validate appstreamcli cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/org.nolva.Nolva.desktop"
check "the AppStream metadata is valid" appstreamcli validate --no-net "$prefix/share/metainfo/org.nolva.Nolva.metainfo.xml"
check "icons in every size" test -f "$prefix/share/icons/hicolor/48x48/apps/org.nolva.Nolva.png" -a \
  -f "$prefix/share/icons/hicolor/scalable/apps/org.nolva.Nolva.svg"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null 2>&1)
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
check "a .deb is built" test -n "$deb"
check "it depends on the runtime packages" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6webenginewidgets6"
dpkg -x "$deb" "$work/root"
check "the package holds both programs and the web library" test -x "$work/root/usr/bin/nolva" -a \
  -x "$work/root/usr/bin/nolva-plain" -a -f "$work/root/usr/lib/nolva/libnolva_web.so"

mkdir -p "$work/run"
(cd "$work/run" && exec "$work/root/usr/bin/nolva" >"$work/installed.log" 2>&1) &
app_pid=$!
pids+=("$app_pid")
check "the installed program shows its window" bash -c "timeout 20 xdotool search --sync --onlyvisible --name '^nolva$' >/dev/null"
kill "$app_pid" 2>/dev/null
finish
