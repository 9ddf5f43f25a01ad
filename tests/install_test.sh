#!/usr/bin/env bash
# `cmake --install` puts the program, its desktop entry, its icons and its AppStream metainfo
# where a desktop looks for them, and the installed program runs.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$1" --prefix "$prefix" >/dev/null
id=io.github.ballsonatable.Balls
entry="$prefix/share/applications/$id.desktop"
[ -x "$prefix/bin/Project1" ] || fail "no bin/Project1"
[ -f "$entry" ] || fail "no desktop entry"
[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream metainfo"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no $size x $size icon"
done
for line in "[Desktop Entry]" "Type=Application" "Exec=Project1" "Icon=$id"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q "^Name=." "$entry" || fail "the desktop entry has no name"

# The validators, where they are installed (always in CI).
if command -v desktop-file-validate >/dev/null || [ "${CI:-}" = true ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null || [ "${CI:-}" = true ]; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "appstreamcli: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
fi

# Without a display the installed program says so and ends: it runs where it was put.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Project1" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "the installed program ended with $rc"
echo "-- installed and runs: $(cd "$prefix" && find . -type f | sort | paste -sd' ')"
