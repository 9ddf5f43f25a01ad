#!/usr/bin/env bash
# An X server that wants a cookie, and an XAUTHORITY that cannot give the right one: the
# program prints one line that names the cause, nothing of the X library's own, and ends with
# exit code 1.
# usage: bad_auth.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xauth

server_auth="$E2E_TMP/server.auth"
# Xvfb takes every cookie in its file, whatever display it names.
xauth -q -f "$server_auth" add :0 . "$(mcookie)" 2>/dev/null
e2e_start_x -auth "$server_auth"
printf 'not a cookie file\n' >"$E2E_TMP/garbage.auth"
xauth -q -f "$E2E_TMP/wrong.auth" add "$DISPLAY" . "$(mcookie)" 2>/dev/null

cases=(
  "missing file|$E2E_TMP/missing.auth|XAUTHORITY \"$E2E_TMP/missing.auth\": No such file or directory"
  "garbage file|$E2E_TMP/garbage.auth|no authorization protocol specified\"; cookies from XAUTHORITY"
  "wrong cookie|$E2E_TMP/wrong.auth|Invalid MIT-MAGIC-COOKIE-1 key\"; cookies from XAUTHORITY"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name file cause <<<"$entry"
  rc=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XAUTHORITY="$file" "$1" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || rc=$?
  [ "$rc" -eq 1 ] || e2e_fail "$name: exit code $rc, expected 1; stderr: $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || e2e_fail "$name: wrote to stdout: $(cat "$E2E_TMP/out")"
  [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || e2e_fail "$name: expected one line, got: $(cat "$E2E_TMP/err")"
  grep -qF "$cause" "$E2E_TMP/err" || e2e_fail "$name: the line does not say '$cause': $(cat "$E2E_TMP/err")"
  e2e_log "$name: $(cat "$E2E_TMP/err")"
done
