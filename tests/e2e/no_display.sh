#!/usr/bin/env bash
# Started where no display can be opened, the program prints one line and ends with code 1.
# usage: no_display.sh PROJECT1
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number that no server holds.
number=4711
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done

cases=(
  "nothing named|"
  "unreachable X11 display|DISPLAY=:$number"
  "X11 asked for, none named|QT_QPA_PLATFORM=xcb"
  "X11 asked for, unreachable|QT_QPA_PLATFORM=xcb DISPLAY=:$number"
  "unreachable Wayland display|WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR=$tmp"
  "unknown platform asked for|QT_QPA_PLATFORM=nosuchplatform"
)
# A platform that Qt can start but that has no screen to show a window on.
[ -e /dev/fb0 ] || cases+=("linuxfb without a framebuffer|QT_QPA_PLATFORM=linuxfb")
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a settings <<<"${entry#*|}"
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" "$1" \
    >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit code $rc, expected 1; stderr: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "$name: wrote to stdout: $(cat "$tmp/out")"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$name: expected one line, got: $(cat "$tmp/err")"
  grep -q "needs an X11 or Wayland display; tried " "$tmp/err" || fail "$name: $(cat "$tmp/err")"
  echo "-- $name: $(cat "$tmp/err")"
done
