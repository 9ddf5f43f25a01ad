#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the program lack.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils openbox xauth
  weston qt6-wayland
  clang libclang-rt-14-dev clang-format-14
  dpkg-dev lintian desktop-file-utils appstream librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
