#!/usr/bin/env bash
# Runs a Windows test program (GoogleTest's) under Wine on a desktop of its own: one of Wine's
# virtual desktops, 2560 x 1600 at 144 pixels per inch, in an X server of its own (Xvfb), since
# Wine makes windows only on a display, and the session that the other tests share has none.
# The desktop is the only one of a Wine prefix made for the run: Wine 10 keeps one set of
# monitors for a whole prefix, and in the other tests' session, whose first desktop had no
# display, a second desktop's monitors are a mix of both.
# Judged by the program's own report: a run that tested nothing, or whose report is missing,
# fails. A missing tool skips it (exit code 77), or fails it with CI=true.
# usage: wine_desktop.sh PROGRAM [ARGUMENT...]
set -euo pipefail
program=$1
shift
# What the tests expect of their desktop (win32_face_test.cpp).
size=2560x1600
dpi=144

missing=()
for tool in wine wineboot wineserver Xvfb; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] && { echo "FAIL: missing ${missing[*]}" >&2; exit 1; }
  echo "SKIP: missing ${missing[*]}"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine-desktop.XXXXXX")
xvfb=""
cleanup() {
  # The desktop's own processes end with their display, the prefix's server once none is left.
  if [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; then wait "$xvfb" 2>/dev/null || true; fi
  if [ -d "$WINEPREFIX" ]; then
    timeout 15 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
export WINEPREFIX=$tmp/wine
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$tmp/wine.log" ] && sed 's/^/  /' "$tmp/wine.log" >&2
  exit 1
}

# The prefix and its settings, in a session without a display that ends before the tests'
# starts: the default desktop a virtual one, and the density, which Wine takes as a session
# starts. Everything Wine starts writes to a file, so that none holds the test's output open.
cat >"$tmp/settings.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="$size"

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$(printf %08x "$dpi")
EOF
mkdir "$WINEPREFIX"
{ env -u DISPLAY wineboot && env -u DISPLAY wine reg import "Z:$tmp/settings.reg" &&
  timeout 30 wineserver -w; } >"$tmp/wine.log" 2>&1 </dev/null || fail "cannot make Wine's prefix"

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$tmp/display" \
  2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -n1 "$tmp/display")"

rc=0
wine "$program" "--gtest_output=xml:Z:$tmp/report.xml" "$@" >"$tmp/out.log" 2>>"$tmp/wine.log" \
  </dev/null || rc=$?
cat "$tmp/out.log"
[ -s "$tmp/report.xml" ] || fail "the program wrote no report (exit code $rc)"
# A count that the report's summary gives.
count() { sed -n "s/.*<testsuites[^>]* $1=\"\([0-9]*\)\".*/\1/p" "$tmp/report.xml" | head -n1; }
tests=$(count tests) failures=$(count failures) errors=$(count errors)
[ "${tests:-0}" -gt 0 ] || fail "the program ran no test"
[ "${failures:-1}" -eq 0 ] && [ "${errors:-1}" -eq 0 ] ||
  fail "${failures:-?} of $tests tests failed, ${errors:-?} errors"
[ "$rc" -eq 0 ] || fail "the program ended with exit code $rc"
