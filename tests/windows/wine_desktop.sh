#!/usr/bin/env bash
# Runs a Windows test program (GoogleTest's) under Wine on a desktop of its own: one of Wine's
# virtual desktops, 2560 x 1600 at 144 pixels per inch, in an X server of its own (Xvfb), since
# Wine makes windows only on a display, and the session that the other tests share has none.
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
for tool in wine Xvfb; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] && { echo "FAIL: missing ${missing[*]}" >&2; exit 1; }
  echo "SKIP: missing ${missing[*]}"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine-desktop.XXXXXX")
xvfb=""
cleanup() {
  # The desktop's own processes end with their display.
  if [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; then wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$tmp/wine.log" ] && sed 's/^/  /' "$tmp/wine.log" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$tmp/display" \
  2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -n1 "$tmp/display")"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Wine's processes get the density from the registry as they start; the output of everything
# Wine starts goes to a file, so that none holds the test's output open.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  >"$tmp/wine.log" 2>&1 || fail "cannot set LogPixels"
# explorer ends with exit code 0 whatever the program's: the program's report says how it went.
wine explorer "/desktop=balls-tests-$$,$size" "$program" "--gtest_output=xml:Z:$tmp/report.xml" \
  "$@" >"$tmp/out.log" 2>>"$tmp/wine.log" </dev/null || true
cat "$tmp/out.log"
[ -s "$tmp/report.xml" ] || fail "the program wrote no report"
# A count that the report's summary gives.
count() { sed -n "s/.*<testsuites[^>]* $1=\"\([0-9]*\)\".*/\1/p" "$tmp/report.xml" | head -n1; }
tests=$(count tests) failures=$(count failures) errors=$(count errors)
[ "${tests:-0}" -gt 0 ] || fail "the program ran no test"
[ "${failures:-1}" -eq 0 ] && [ "${errors:-1}" -eq 0 ] ||
  fail "${failures:-?} of $tests tests failed, ${errors:-?} errors"
