#!/usr/bin/env bash
# Installs the Debian 12 packages nolva needs (only the missing ones), then
# configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-translations-l10n libgl-dev
  libicu-dev libpcre2-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-cjk
  python3 xvfb xauth x11-utils x11-apps openbox xdotool wmctrl strace
  desktop-file-utils appstream at-spi2-core python3-pyatspi dbus
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 acl libxcb-xkb-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "nolva: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
