#!/usr/bin/env bash
# Installs, with apt, whatever one purpose lacks:
#   deps.sh run    building and running the program (scripts/run.sh)
#   deps.sh test   that, and what the tests need (scripts/test.sh; the default)
#   deps.sh ci     that, and what .ci/run needs beside (the clang fuzz build, the Debian 13 root)
#   deps.sh windows  cross-building the core, the simulation, the program and its installer
#                    for Windows and testing them under Wine (scripts/windows.sh)
#   deps.sh web    cross-building the core, the simulation and the page for WebAssembly and
#                  testing them under node and in headless Chromium (scripts/web.sh)
# On any Debian-based release: the packages are chosen by what apt offers (apt-cache policy),
# not by the release's name. Where a needed one is missing, or too old (Qt 6.4, CMake 3.25 and
# Emscripten 3.1.6 at least), it says which in one line and installs nothing; where
# clang-format 14 is missing it says so and goes on without it. apt's and dpkg's output go to a
# log file.
#
#   deps.sh --choose PURPOSE   prints the packages it would have installed and installs
#                              nothing; with DEPS_POLICY=FILE apt's answer is read from FILE,
#                              recorded `apt-cache policy` output (tests/deps/).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh

choose_only=""
if [ "${1:-}" = --choose ]; then
  choose_only=1
  shift
fi
purpose=${1:-test}

run=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  # Qt's CMake package looks for it, and says so in a line that reads as an error if missing.
  libxkbcommon-dev
  qt6-wayland
)
test=(
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xserver-utils openbox xauth
  weston
  at-spi2-core python3-pyatspi dbus dbus-x11
  dpkg-dev lintian desktop-file-utils appstream
  librsvg2-bin
)
# The formatting check wants this one version, which not every release has (Debian 13 has
# not): without it the test command skips the check.
formatter=clang-format-14
# clang for the fuzz build, with the runtime of its own version (libclang-rt-N-dev).
ci=(clang debootstrap)
# The posix thread variant of MinGW-w64, since the win32 one has no std::thread; GoogleTest's
# sources, built for Windows inside the cross build; Wine, whose wine64 runs the tests;
# wixl, which makes the installer, and msitools, whose msibuild mends it and whose msiinfo and
# msiextract its test reads it with; osslsigncode, which signs the program and the installer,
# and openssl, which makes the signing test's certificate. The end-to-end tests under Wine add
# an X server, a window manager and the tools that drive and look at windows, and the screenshot probe, a Linux program on Qt built
# natively beside the cross build (with the tests, hence GoogleTest).
windows=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 wixl msitools
  osslsigncode openssl
  g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libxkbcommon-dev libgtest-dev
  xvfb xdotool x11-utils openbox)
# Emscripten, with its node and binaryen (it depends on both; named, since the build and the
# tests call them too), and GoogleTest's sources, built for WebAssembly inside the cross build.
# The page's test: Chromium, driven through its DevTools protocol from Python (its websocket
# client), against the table built natively (a compiler and GoogleTest, which the tests'
# configure looks for); and Wine's Tahoma, which the page ships.
web=(cmake make emscripten nodejs binaryen googletest chromium python3-websocket g++ libgtest-dev
  fonts-wine)
# The oldest versions the build supports.
declare -A oldest=([qt6-base-dev]=6.4 [cmake]=3.25 [emscripten]=3.1.6)

case "$purpose" in
  run) needed=("${run[@]}") what="for building and running the program" ;;
  test) needed=("${run[@]}" "${test[@]}") what="for the tests" ;;
  ci) needed=("${run[@]}" "${test[@]}" "${ci[@]}") what="for CI" ;;
  windows) needed=("${windows[@]}") what="for the Windows build under Wine" ;;
  web) needed=("${web[@]}") what="for the WebAssembly build, under node and in Chromium" ;;
  *)
    echo "usage: deps.sh [--choose] [run|test|ci|windows|web]" >&2
    exit 2
    ;;
esac

# apt's answer for each package asked about: the version installed and the one it would
# install, "(none)" for either where there is none, or for a package it does not know.
declare -A installed=() offered=()
ask() {
  local name have candidate
  while read -r name have candidate; do
    installed[$name]=$have
    offered[$name]=$candidate
  done < <(
    if [ -n "${DEPS_POLICY:-}" ]; then cat "$DEPS_POLICY"; else LC_ALL=C apt-cache policy "$@"; fi |
      awk -v asked=" $* " '
        function done_with() { if (name != "" && index(asked, " " name " ")) print name, have, candidate }
        /^[^ ]/ { done_with(); name = $0; sub(/:$/, "", name); have = candidate = "(none)"; next }
        $1 == "Installed:" { have = $2 }
        $1 == "Candidate:" { candidate = $2 }
        END { done_with() }'
  )
  for name; do
    [ -n "${offered[$name]+set}" ] || installed[$name]="(none)" offered[$name]="(none)"
  done
}

# The version apt would install, else the one installed; empty where neither.
version_of() {
  local v=${offered[$1]}
  [ "$v" != "(none)" ] || v=${installed[$1]}
  [ "$v" != "(none)" ] && echo "$v"
  return 0
}

# Fills `chosen` with the packages the purpose needs, `problems` with what apt cannot give,
# and `notes` with what is missing but can be done without.
choose() {
  local name v upstream
  chosen=() problems=() notes=()
  ask "${needed[@]}" "$formatter"
  for name in "${needed[@]}"; do
    v=$(version_of "$name")
    if [ -z "$v" ]; then
      problems+=("$name (none offered)")
    elif [ -n "${oldest[$name]:-}" ] && ! dpkg --compare-versions "${v#*:}" ge "${oldest[$name]}~"; then
      problems+=("$name ${oldest[$name]} or later (offered: $v)")
    else
      chosen+=("$name")
    fi
  done
  if [ "$purpose" = ci ] && v=$(version_of clang) && [ -n "$v" ]; then
    upstream=${v#*:}
    name=libclang-rt-${upstream%%[.~+-]*}-dev
    ask "$name"
    if [ -n "$(version_of "$name")" ]; then chosen+=("$name"); else problems+=("$name (none offered)"); fi
  fi
  if [ "$purpose" = test ] || [ "$purpose" = ci ]; then
    if [ -n "$(version_of "$formatter")" ]; then
      chosen+=("$formatter")
    else
      notes+=("apt offers no $formatter here, so the test command skips its formatting check")
    fi
  fi
}

missing_of_chosen() {
  local name
  missing=()
  for name in "${chosen[@]}"; do
    [ "${installed[$name]}" != "(none)" ] || missing+=("$name")
  done
}

report_problems() {
  [ ${#problems[@]} -eq 0 ] && return 0
  local IFS=,
  echo "deps.sh: apt here lacks, $what:${problems[*]/#/ }; nothing installed" >&2
  exit 1
}

# Where it stops, that one line is all it says.
say_notes() {
  [ ${#problems[@]} -gt 0 ] || for note in "${notes[@]}"; do echo "deps.sh: $note" >&2; done
}

choose
if [ -n "$choose_only" ]; then
  say_notes
  report_problems
  echo "${chosen[*]}"
  exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
missing_of_chosen
if [ ${#problems[@]} -gt 0 ] || [ ${#missing[@]} -gt 0 ]; then
  # The lists may be old, or absent on a fresh machine: apt's answer counts once they are new.
  log_open "${BUILD_DIR:-build}/deps.log"
  [ ${#sudo[@]} -eq 0 ] || sudo -v
  phase "updating apt's package lists"
  quietly "${sudo[@]}" apt-get update
  choose
  missing_of_chosen
fi
say_notes
report_problems
if [ ${#missing[@]} -eq 0 ]; then
  phase "everything $what is installed"
  exit 0
fi

apt_install=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}")
count=$(LC_ALL=C apt-get install --simulate --no-install-recommends "${missing[@]}" 2>/dev/null |
  grep -c '^Inst ' || true)
plural=s
[ ${#missing[@]} -gt 1 ] || plural=""
phase "installing ${#missing[@]} package$plural $what, $count with what they need: ${missing[*]}"
quietly "${apt_install[@]}"
