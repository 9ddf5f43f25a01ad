#!/usr/bin/env bash
# The Windows program under Wine, with a window manager (openbox) or without one, on a screen
# of 96 pixels per inch or a denser one as Wine's registry says: the window at its settings
# scaled to the density, painted, the table's area plain until a click puts one disc of the
# pixel rule on a white 700 x 500 surface at (16, 16), Enter and Space each adding a ball, a
# held Enter adding balls as it repeats, balls moving, and a close (Alt+F4 with the window
# manager, the close message without) ending it with exit code 0 and no process left. With a
# fifth argument it also saves the window, balls moving, as a PNG picture there. On a screen
# too small for it (WINE_SCREEN), the window is kept on the screen, and its button on it.
# usage: window.sh PROJECT1_EXE PROBE wm|bare [DPI [PICTURE]]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
MODE=$3
DPI=${4:-96}
[ "$MODE" = bare ] || e2e_require openbox
# Room for the window at its scaled place and size, up to 200 %, unless WINE_SCREEN (WIDTHxHEIGHT)
# gives a screen that it must be kept on.
E2E_SCREEN=${WINE_SCREEN:-2560x1700}x24

e2e_start_x
wine_set_dpi "$DPI"
[ "$MODE" = bare ] || e2e_start_wm
wine_start_program "$1"
e2e_log "$MODE, LogPixels $DPI"
wine_expect_client_rect "$DPI"

e2e_expect_button "$DPI"

read -r bx by bw bh <<<"$E2E_BUTTON"
click() { xdotool mousemove --window "$E2E_WIN" $((bx + bw / 2)) $((by + bh / 2)) click 1; }
e2e_expect_first_ball click
e2e_expect_rule_disc 3
# The button has kept the keyboard focus through the click.
e2e_expect_new_ball xdotool key Return
e2e_log "Enter added a ball"
e2e_expect_new_ball xdotool key space
e2e_log "Space added a ball"
e2e_expect_new_ball click
e2e_log "a click added a ball"
# Last, as it fills the table: on a table of twenty balls that move and cover one another, one
# more does not always show.
wine_expect_balls_while_held Return 1.5
e2e_expect_motion
if [ $# -ge 5 ]; then
  "$E2E_PROBE" grab "$5" $(e2e_outer_rect) || e2e_fail "cannot save the picture"
  e2e_log "picture saved to $5"
fi

if [ "$MODE" = bare ]; then
  # taskkill posts WM_CLOSE to the program's windows; it is a Wine program itself, whose
  # start takes a second or two of the time allowed.
  E2E_EXIT_SECONDS=8 e2e_expect_exit_after wine taskkill /im "$(basename "$1")"
else
  e2e_expect_exit_after xdotool key alt+F4
fi
wine_expect_gone
