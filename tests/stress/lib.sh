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
  e2e_start_x -ardelay "$STRESS_REPEAT_DELAY" -arinterval "$STRESS_REPEAT_INTERVAL"
}

# stress_expect_clean WHAT: fails if the program's stderr holds a sanitizer's report.
stress_expect_clean() {
  if grep -qE 'Sanitizer|runtime error:' "$E2E_TMP/program.err"; then
    e2e_fail "$1: the program's stderr holds a sanitizer report"
  fi
}
