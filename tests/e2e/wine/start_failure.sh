#!/usr/bin/env bash
# A start that Windows refuses, under Wine: the Win32 face's start with its form's window
# class already taken (tests/windows/start_failure_test.cpp). On a desktop (Xvfb) one message
# box "Project1" names what failed and the system's cause, and its OK ends the process with exit
# code 1; without a display, so without a desktop, the process ends by itself with exit code 1.
# Each case in a Wine session of its own, as the other tests here.
# usage: start_failure.sh START_FAILURE_TEST_EXE
set -euo pipefail
E2E_PROBE=unused
source "$(dirname "$0")/lib.sh"
exe=$1

e2e_start_x
timeout 60 wine "$exe" --desktop >"$E2E_TMP/desktop.out" 2>"$E2E_TMP/program.err" ||
  e2e_fail "on a desktop: $(cat "$E2E_TMP/desktop.out")"
tr -d '\r' <"$E2E_TMP/desktop.out"
wine_expect_gone

(
  unset DISPLAY
  timeout 60 wine "$exe" --no-desktop >"$E2E_TMP/bare.out" 2>"$E2E_TMP/program.err"
) || e2e_fail "without a desktop: $(cat "$E2E_TMP/bare.out")"
tr -d '\r' <"$E2E_TMP/bare.out"
wine_expect_gone
