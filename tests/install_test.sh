#!/usr/bin/env bash
# `cmake --install` puts the program, its desktop entry and its icon where a desktop looks
# for them, and the installed program runs.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$1" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/Project1.desktop"
[ -x "$prefix/bin/Project1" ] || fail "no bin/Project1"
[ -f "$entry" ] || fail "no desktop entry"
[ -f "$prefix/share/icons/hicolor/scalable/apps/Project1.svg" ] || fail "no icon"
for line in "[Desktop Entry]" "Type=Application" "Exec=Project1" "Icon=Project1"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q "^Name=." "$entry" || fail "the desktop entry has no name"

# Without a display the installed program says so and ends: it runs where it was put.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Project1" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "the installed program ended with $rc"
echo "-- installed and runs: $(cd "$prefix" && find . -type f | sort | paste -sd' ')"
