#!/usr/bin/env bash
# scripts/deps.sh chooses its packages by what apt offers, on any Debian-based release: each
# case gives it apt's answer of one release (tests/deps/*.policy, `apt-cache policy` output:
# Debian 12 and 13 recorded (their MinGW, Wine, GoogleTest sources, msitools and osslsigncode
# too, and Debian 12's Emscripten, node, binaryen, Chromium, Python's websocket client and Wine's
# fonts), Debian 11 and Ubuntu 22.04 and 24.04
# written in the same form with the versions those releases ship) and checks what it chooses,
# or the one line it stops with.
# usage: deps_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps=$here/../scripts/deps.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# release|purpose|exit code|packages chosen|packages not chosen|stderr (a pattern; empty: none)
cases=(
  "debian12|run|0|qt6-base-dev cmake libxkbcommon-dev qt6-wayland|libgtest-dev clang-format-14|"
  "debian12|test|0|libgtest-dev weston clang-format-14|clang|"
  "debian12|ci|0|clang libclang-rt-14-dev clang-format-14 debootstrap||"
  "debian12|windows|0|g++-mingw-w64-x86-64-posix googletest wine wine64 cmake wixl msitools osslsigncode openssl qt6-base-dev libgtest-dev xvfb xdotool openbox|clang-format-14 weston qt6-wayland|"
  "debian13|windows|0|g++-mingw-w64-x86-64-posix googletest wine wine64 cmake wixl msitools osslsigncode openssl qt6-base-dev libgtest-dev xvfb xdotool openbox|clang-format-14 weston qt6-wayland|"
  "debian12|web|0|emscripten nodejs binaryen googletest cmake chromium python3-websocket g++ libgtest-dev fonts-wine|qt6-base-dev clang-format-14 wine|"
  "debian13|run|0|qt6-base-dev cmake|clang-format-14|"
  "debian13|test|0|libgtest-dev weston|clang-format-14|no clang-format-14 here, so the test command skips its formatting check"
  "debian13|ci|0|clang libclang-rt-19-dev|clang-format-14 libclang-rt-14-dev|no clang-format-14"
  "ubuntu24.04|ci|0|qt6-base-dev libclang-rt-18-dev clang-format-14||"
  "ubuntu22.04|run|1||qt6-base-dev|lacks, for building and running the program: cmake 3.25 or later (offered: 3.22.1-1ubuntu1), qt6-base-dev 6.4 or later (offered: 6.2.4+dfsg-2ubuntu1); nothing installed"
  "debian11|run|1||qt6-base-dev|program: cmake 3.25 or later (offered: 3.18.4-2+deb11u1), qt6-base-dev (none offered), qt6-wayland (none offered); nothing installed"
  "debian11|test|1|||libgtest-dev (none offered)"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r release purpose code chosen absent said <<<"$entry"
  name="$release $purpose"
  fail() { echo "FAIL: $name: $*" >&2; failed=1; }
  rc=0
  DEPS_POLICY=$here/deps/$release.policy bash "$deps" --choose "$purpose" >"$tmp/out" 2>"$tmp/err" ||
    rc=$?
  [ "$rc" -eq "$code" ] || fail "exit code $rc, expected $code; stderr: $(cat "$tmp/err")"
  for p in $chosen; do
    tr ' ' '\n' <"$tmp/out" | grep -qxF -- "$p" || fail "$p not chosen: $(cat "$tmp/out")"
  done
  for p in $absent; do ! tr ' ' '\n' <"$tmp/out" | grep -qxF -- "$p" || fail "$p chosen"; done
  if [ -z "$said" ]; then
    [ ! -s "$tmp/err" ] || fail "said: $(cat "$tmp/err")"
  else
    [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -qF -- "$said" "$tmp/err" ||
      fail "said: $(cat "$tmp/err"), expected one line with: $said"
  fi
  [ "$code" -eq 0 ] || [ ! -s "$tmp/out" ] || fail "chose packages though it stopped"
  echo "-- $name: exit code $rc; $(wc -w <"$tmp/out") packages${said:+; $(cat "$tmp/err")}"
done
exit "$failed"
