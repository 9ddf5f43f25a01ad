#!/usr/bin/env bash
# The real program in an X server with a window manager (openbox), driven by mouse and
# keyboard as a user would, and judged by screenshots. With a third argument it also saves
# a picture of the window with balls on its table there.
# usage: window_wm.sh PROJECT1 PROBE [PICTURE.png]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop openbox

e2e_start_x
e2e_start_wm
e2e_start_program "$1"

# The frame is there once the window manager has framed the window; the program then fits
# the whole to 877 x 675 at 340, 141.
e2e_outer_fits() { [ "$(e2e_outer_rect)" = "340 141 877 675" ]; }
e2e_wait 5 e2e_outer_fits || e2e_fail "outer rectangle $(e2e_outer_rect), frame $(e2e_frame_extents)"
[ "$(e2e_frame_extents)" != "0 0 0 0" ] || e2e_fail "openbox drew no frame"
e2e_update_origin
e2e_log "outer 340 141 877 675 with frame $(e2e_frame_extents) (left right top bottom)"

# The window shows the program's own icon, in every size the program has compiled in, and its
# class is the one that the desktop entry names.
entry=$(dirname "$0")/../../packaging/io.github.ballsonatable.Balls.desktop
icons=$(xprop -len 1000000 -id "$E2E_WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | paste -sd' ')
for size in 16 24 32 48 64 128 256; do
  [[ "$icons" == *"Icon ($size x $size)"* ]] || e2e_fail "_NET_WM_ICON lacks $size x $size: $icons"
done
class=$(xprop -id "$E2E_WIN" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
grep -qxF "StartupWMClass=$class" "$entry" || e2e_fail "WM_CLASS $class is not the desktop entry's"
e2e_log "icon sizes: $icons; WM_CLASS $class"

e2e_expect_first_ball xdotool mousemove --window "$E2E_WIN" 804 28 click 1
e2e_expect_new_ball xdotool key Return
e2e_log "Enter added a ball"
e2e_expect_new_ball xdotool key space
e2e_log "Space added a ball"
e2e_expect_motion

if [ $# -ge 3 ]; then
  for _ in 1 2 3 4 5; do
    xdotool key Return
    sleep 0.15
  done
  sleep 0.5
  "$E2E_PROBE" grab "$3" $(e2e_outer_rect) || e2e_fail "cannot save the picture"
  e2e_log "picture saved to $3"
fi

# Alt+F4 is openbox's close, as its close button is.
e2e_expect_exit_after xdotool key alt+F4
