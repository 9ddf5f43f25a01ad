#!/usr/bin/env bash
# The real program on a Wayland desktop at 200 %: weston at --scale=2, with its X11 backend
# inside an X server of its own (Xvfb), so that screenshots of the X screen show weston's
# device pixels. The window and its button have their settings' sizes doubled, Qt's title bar
# and border included; the table is 700 x 500 screen pixels at (16, 16) of the client area
# whose disc is the pixel rule's; a click still adds a ball, and the close button ends the
# program. With a third argument it also saves a picture of the window with balls on its table
# there.
# usage: scale_wayland.sh PROJECT1 PROBE [PICTURE.png]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool weston

SCALE=2
# weston's output in logical pixels, SCALE device pixels each, and its plain background.
OUT_W=960
OUT_H=720
BACKGROUND=204060
# What Qt draws round the client area, in logical pixels, and where its close button is.
BORDER=3
TITLE=30
CLOSE_FROM_RIGHT=17
CLOSE_FROM_TOP=15
s() { e2e_scaled "$1" $((96 * SCALE)); }

E2E_SCREEN=$((OUT_W * SCALE))x$((OUT_H * SCALE))x24
e2e_start_x
e2e_start_weston $OUT_W $OUT_H $BACKGROUND --scale=$SCALE

# The pointer pinned in the output's bottom right corner, out of the screenshots: see
# wayland.sh.
pointer_home() {
  xdotool mousemove 0 0 sleep 0.05 mousemove $((OUT_W * SCALE - 1)) $((OUT_H * SCALE - 1)) sleep 0.05
}
# "x y w h" of the window: what is not background, but for the corner where the pointer rests.
window_rect() {
  local shot x1 y1 w1 h1 x2 y2 w2 h2
  shot=$(e2e_shot output)
  read -r x1 y1 w1 h1 < <("$E2E_PROBE" bounds "$shot" 0 0 $((OUT_W * SCALE - 64)) $((OUT_H * SCALE)) $BACKGROUND)
  read -r x2 y2 w2 h2 < <("$E2E_PROBE" bounds "$shot" 0 0 $((OUT_W * SCALE)) $((OUT_H * SCALE - 64)) $BACKGROUND)
  local left=$((x1 < x2 ? x1 : x2)) top=$((y1 < y2 ? y1 : y2))
  local right=$((x1 + w1 > x2 + w2 ? x1 + w1 : x2 + w2))
  local bottom=$((y1 + h1 > y2 + h2 ? y1 + h1 : y2 + h2))
  echo "$left $top $((right - left)) $((bottom - top))"
}
WIN_W=$(s 877)
WIN_H=$(s 675)
window_placed() {
  read -r WX WY w h < <(window_rect)
  [ "$w $h" = "$WIN_W $WIN_H" ] || ! kill -0 "$E2E_PID" 2>/dev/null
}

pointer_home
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-e2e "$1" \
  >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
E2E_PID=$!
e2e_wait 10 window_placed || e2e_fail "no $WIN_W x $WIN_H window: $(window_rect)"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended at start"
E2E_CX=$((WX + SCALE * BORDER))
E2E_CY=$((WY + SCALE * TITLE))
e2e_log "scale $SCALE: window $WIN_W x $WIN_H at $WX, $WY; client area at $E2E_CX, $E2E_CY"

# The button: everything that is not background right of the table, in the client area.
E2E_BUTTON="$(s 760) $(s 16) $(s 89) $(s 25)"
shot=$(e2e_wait_painted)
read -r x y w h < <("$E2E_PROBE" bounds "$shot" $((E2E_CX + 720)) "$E2E_CY" \
  $((WIN_W - 2 * SCALE * BORDER - 720)) $((WIN_H / 2)) "$(e2e_background "$shot")")
button="$((x - E2E_CX)) $((y - E2E_CY)) $w $h"
[ "$button" = "$E2E_BUTTON" ] || e2e_fail "button at $button, not $E2E_BUTTON"
e2e_log "button $button (left top width height in the client area)"

read -r bx by bw bh <<<"$E2E_BUTTON"
click() { xdotool mousemove $((E2E_CX + bx + bw / 2)) $((E2E_CY + by + bh / 2)) sleep 0.1 click 1; }
e2e_expect_first_ball click
e2e_expect_rule_disc 3
e2e_expect_new_ball click
e2e_log "a click added a ball"

if [ $# -ge 3 ]; then
  for _ in 1 2 3 4; do
    click
    sleep 0.15
  done
  pointer_home
  sleep 0.5
  "$E2E_PROBE" grab "$3" "$WX" "$WY" "$WIN_W" "$WIN_H" || e2e_fail "cannot save the picture"
  e2e_log "picture saved to $3"
fi

e2e_expect_exit_after xdotool mousemove $((WX + WIN_W - SCALE * CLOSE_FROM_RIGHT)) \
  $((WY + SCALE * CLOSE_FROM_TOP)) sleep 0.1 click 1
