#!/usr/bin/env bash
# Installs, from Debian's packages, whatever one purpose lacks:
#   deps.sh run    building and running the program (scripts/run.sh)
#   deps.sh test   that, and what the tests need (scripts/test.sh; the default)
#   deps.sh ci     that, and what .ci/run needs beside (the clang fuzz build, the Debian 13 root)
# Debian 12 (bookworm) and 13 (trixie); the packages whose names differ are chosen by the
# release this machine runs.
set -euo pipefail

purpose=${1:-test}
# shellcheck source=/dev/null
. /etc/os-release
case "${VERSION_CODENAME:-}" in
  # The formatting check wants clang-format 14, which only Debian 12 has; elsewhere it is
  # skipped. The fuzz build needs the runtime of the clang that `clang` names.
  bookworm) formatter=(clang-format-14) clang_rt=libclang-rt-14-dev ;;
  trixie) formatter=() clang_rt=libclang-rt-19-dev ;;
  *)
    echo "deps.sh: made for Debian 12 or 13, not ${PRETTY_NAME:-this system}" >&2
    exit 1
    ;;
esac

run=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  qt6-wayland
)
test=(
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xserver-utils openbox xauth
  weston
  at-spi2-core python3-pyatspi dbus dbus-x11
  dpkg-dev lintian desktop-file-utils appstream
  librsvg2-bin
  "${formatter[@]}"
)
ci=(clang "$clang_rt" debootstrap)

case "$purpose" in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  ci) packages=("${run[@]}" "${test[@]}" "${ci[@]}") ;;
  *)
    echo "usage: deps.sh [run|test|ci]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
