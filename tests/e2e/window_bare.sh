#!/usr/bin/env bash
# The real program in an X server without a window manager: the window is never activated,
# yet the button has the keyboard focus; driven by the keyboard alone, closed as a window
# manager's close button does, and judged by screenshots.
# usage: window_bare.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop

e2e_start_x
e2e_start_program "$1"
[ "$(e2e_outer_rect)" = "340 141 877 675" ] || e2e_fail "window at $(e2e_outer_rect)"
e2e_log "window 340 141 877 675, no frame"

# The pointer off the window, so that keys reach it only through the keyboard focus.
xdotool mousemove 5 5
e2e_expect_first_ball xdotool key Return
e2e_expect_new_ball xdotool key space
e2e_log "Space added a ball"
e2e_expect_new_ball xdotool key Return
e2e_log "Enter added a ball"
e2e_expect_motion
e2e_expect_exit_after "$E2E_PROBE" close "$E2E_WIN"
