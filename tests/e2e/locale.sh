#!/usr/bin/env bash
# The real program where the environment names no locale (a container, a cron job, `env -i`):
# no LANG, LC_ALL or LC_CTYPE, or "C" or "POSIX". Qt 6.5 and later then switch to a UTF-8
# character type themselves and say so on stderr; the program must work as anywhere else and
# write nothing there. In an X server without a window manager, closed as a window manager's
# close button does.
# usage: locale.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop

unset LANG LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES LC_NUMERIC
cases=(
  "no locale variable|"
  "LANG=C|LANG=C"
  "LANG=POSIX|LANG=POSIX"
  "LC_ALL=C|LC_ALL=C"
  "LC_CTYPE=POSIX, LANG=C.UTF-8|LC_CTYPE=POSIX LANG=C.UTF-8"
)

e2e_start_x
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a settings <<<"${entry#*|}"
  e2e_log "$name"
  e2e_start_program "$1" "${settings[@]}"
  e2e_expect_first_ball xdotool key Return
  e2e_expect_exit_after "$E2E_PROBE" close "$E2E_WIN"
done
