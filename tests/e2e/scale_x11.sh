#!/usr/bin/env bash
# The real program on a denser X11 screen, one whose desktop says so only by Xft.dpi, with a
# window manager (openbox): the window's settings follow the density, the table keeps its
# pixels. Judged by screenshots: the window's place and outer size, the button's place and
# size, the table as 700 x 500 screen pixels at (16, 16) of the client area whose disc is the
# pixel rule's, and a click that still adds a ball. With a fourth argument, Xft.dpi stays unset
# and the user asks for the density by QT_SCALE_FACTOR instead: DPI is then 96 times it.
# usage: scale_x11.sh PROJECT1 PROBE DPI [QT_SCALE_FACTOR]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop openbox xrdb

DPI=$3
s() { e2e_scaled "$1" "$DPI"; }
# Room for the window at its scaled place and size, up to 200 %.
E2E_SCREEN=2560x1700x24
e2e_start_x
said="Xft.dpi $DPI"
if [ $# -ge 4 ]; then
  said="QT_SCALE_FACTOR $4"
  e2e_start_wm
  e2e_start_program "$1" QT_SCALE_FACTOR="$4"
else
  echo "Xft.dpi: $DPI" | xrdb -merge
  [ "$(xrdb -query | sed -n 's/^Xft\.dpi:[[:space:]]*//p')" = "$DPI" ] ||
    e2e_fail "xrdb did not set Xft.dpi"
  e2e_start_wm
  e2e_start_program "$1"
fi

outer="$(s 340) $(s 141) $(s 877) $(s 675)"
e2e_outer_fits() { [ "$(e2e_outer_rect)" = "$outer" ]; }
e2e_wait 5 e2e_outer_fits || e2e_fail "outer rectangle $(e2e_outer_rect), not $outer"
e2e_update_origin
e2e_log "$said: outer $outer with frame $(e2e_frame_extents) (left right top bottom)"

e2e_expect_button "$DPI"

read -r bx by bw bh <<<"$E2E_BUTTON"
click() { xdotool mousemove --window "$E2E_WIN" $((bx + bw / 2)) $((by + bh / 2)) click 1; }
e2e_expect_first_ball click
e2e_expect_rule_disc 3
e2e_expect_new_ball click
e2e_log "a click added a ball"
e2e_expect_exit_after xdotool key alt+F4
