# What the stress runs add to the end-to-end helpers (tests/e2e/lib.sh, sourced here): an X
# server whose held keys repeat fast, and a check of the program's stderr for sanitizer
# reports. Set E2E_PROBE before sourcing.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# A held key repeats after STRESS_REPEAT_DELAY ms every STRESS_REPEAT_INTERVAL ms: 200 times a
# second, where the desktop's default of 25 would make a flood of thousands last minutes.
STRESS_REPEAT_DELAY=100
STRESS_REPEAT_INTERVAL=5

# As e2e_start_x, with that key repeat.
stress_start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    -ardelay "$STRESS_REPEAT_DELAY" -arinterval "$STRESS_REPEAT_INTERVAL" \
    3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB_PID=$!
  e2e_wait 10 grep -q . "$E2E_TMP/display" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
  e2e_log "Xvfb on $DISPLAY, held keys repeat every $STRESS_REPEAT_INTERVAL ms"
}

# stress_expect_clean WHAT: fails if the program's stderr holds a sanitizer's report.
stress_expect_clean() {
  if grep -qE 'Sanitizer|runtime error:' "$E2E_TMP/program.err"; then
    e2e_fail "$1: the program's stderr holds a sanitizer report"
  fi
}
