#!/usr/bin/env bash
# The real program with Enter held down until 2,000 key repeats have clicked the button while
# the balls move; then it is closed and must end at once, with exit code 0 and no sanitizer
# report.
# usage: key_flood.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop openbox

REPEATS=2000

stress_start_x
e2e_start_wm
e2e_start_program "$1"
e2e_expect_first_ball xdotool key Return
# Three balls, since one ball in twenty-five is made at rest: all three so, one run in
# some fifteen thousand.
e2e_expect_new_ball xdotool key Return
e2e_expect_new_ball xdotool key Return
e2e_expect_motion

hold_ms=$((STRESS_REPEAT_DELAY + REPEATS * STRESS_REPEAT_INTERVAL))
e2e_log "holding Enter for $hold_ms ms: $REPEATS repeats"
xdotool keydown Return
sleep "$(awk "BEGIN { print $hold_ms / 1000 }")"
xdotool keyup Return
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended during the flood"
read -r regions pixels colours < <(e2e_ball_state "$(e2e_shot flooded)")
e2e_log "after the flood: $pixels ink pixels on the table in $colours"
# The repeats reached the button: more ink than ten of the largest balls hold (4778 pixels each).
[ "$pixels" -gt 47780 ] || e2e_fail "the flood added no balls: $pixels ink pixels on the table"
e2e_expect_motion

# Alt+F4 is openbox's close, as its close button is.
e2e_expect_exit_after xdotool key alt+F4
stress_expect_clean "after the flood"
