#!/usr/bin/env bash
# The real program on native Wayland: weston runs with its X11 backend inside an X server of
# its own (Xvfb), so that xdotool drives weston's pointer and keyboard and screenshots of the
# X screen show what weston shows. The first run clicks the button and presses Enter, and each
# must add a ball; every run is closed by a click on the close button of the window's title
# bar and must end with exit code 0 within a second, and but for the first, which logs its
# Wayland requests there, with nothing on stderr. A run that is still alive then is counted
# and killed, and the test fails at the end with the count.
# usage: wayland.sh PROJECT1 PROBE [RUNS]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool weston

RUNS=${3:-40}
# weston's output, at the X screen's origin, and its plain background: the only other thing on
# it is the program's window, whose size includes Qt's own title bar and border.
OUT_W=1200
OUT_H=900
BACKGROUND=204060
WIN_W=877
WIN_H=675
BORDER=3
TITLE=30
CLOSE_FROM_RIGHT=17 # the close button's centre, from the window's right edge and top
CLOSE_FROM_TOP=15

e2e_start_x
e2e_start_weston $OUT_W $OUT_H $BACKGROUND

# weston's x11 backend moves its pointer by the difference between X pointer positions: a
# move to the far corners pins it there, and from then on both pointers agree. The pointer
# then rests in the bottom right corner, out of the screenshots and off any window.
wl_pointer_home() {
  xdotool mousemove 0 0 sleep 0.05 mousemove $((OUT_W - 1)) $((OUT_H - 1)) sleep 0.05
}

# "x y w h" of what is on weston's output besides its background and the pointer: the
# output but for a corner of 32 x 32 pixels, as two rectangles that overlap.
wl_window_rect() {
  local shot x1 y1 w1 h1 x2 y2 w2 h2
  shot=$(e2e_shot output)
  read -r x1 y1 w1 h1 < <("$E2E_PROBE" bounds "$shot" 0 0 $((OUT_W - 32)) $OUT_H "$BACKGROUND")
  read -r x2 y2 w2 h2 < <("$E2E_PROBE" bounds "$shot" 0 0 $OUT_W $((OUT_H - 32)) "$BACKGROUND")
  if [ "$w1" -eq 0 ] || [ "$w2" -eq 0 ]; then
    echo "$x1 $y1 $w1 $h1"
    return
  fi
  local left=$((x1 < x2 ? x1 : x2)) top=$((y1 < y2 ? y1 : y2))
  local right=$((x1 + w1 > x2 + w2 ? x1 + w1 : x2 + w2))
  local bottom=$((y1 + h1 > y2 + h2 ? y1 + h1 : y2 + h2))
  echo "$left $top $((right - left)) $((bottom - top))"
}

WX=0
WY=0
wl_window_placed() {
  local w h
  read -r WX WY w h < <(wl_window_rect)
  [ "$w $h" = "$WIN_W $WIN_H" ] || ! kill -0 "$E2E_PID" 2>/dev/null
}

# wl_start_program PROJECT1 [VARIABLE=VALUE...]
wl_start_program() {
  wl_pointer_home
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-e2e "${@:2}" "$1" \
    >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
  E2E_PID=$!
  e2e_wait 10 wl_window_placed || e2e_fail "no $WIN_W x $WIN_H window: $(wl_window_rect)"
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended at start"
  E2E_CX=$((WX + BORDER))
  E2E_CY=$((WY + TITLE))
}

wl_click_button() { xdotool mousemove $((E2E_CX + 804)) $((E2E_CY + 28)) sleep 0.1 click 1; }
wl_click_close() {
  xdotool mousemove $((WX + WIN_W - CLOSE_FROM_RIGHT)) $((WY + CLOSE_FROM_TOP)) sleep 0.1 click 1
}

hung=0
for run in $(seq 1 "$RUNS"); do
  if [ "$run" -eq 1 ]; then
    # The first run logs its Wayland requests: the window's app id is the desktop entry's.
    # libwayland 1.23 (Debian 13) names an object xdg_toplevel#N, older ones xdg_toplevel@N.
    wl_start_program "$1" WAYLAND_DEBUG=client
    app_id=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_app_id("[^"]*")' "$E2E_TMP/program.err" |
      head -n1 || true)
    [[ "$app_id" == *'("io.github.ballsonatable.Balls")' ]] || e2e_fail "app id: ${app_id:-none}"
    e2e_log "window at $WX, $WY; client area at $E2E_CX, $E2E_CY; $app_id"
    e2e_expect_first_ball wl_click_button
    e2e_expect_new_ball xdotool key Return
    e2e_log "Enter added a ball"
    # A third ball, since one in twenty-five is made at rest.
    e2e_expect_new_ball xdotool key space
    e2e_log "Space added a ball"
    e2e_expect_motion
  else
    wl_start_program "$1"
    e2e_wait_painted >/dev/null
    [ $((run % 2)) -eq 0 ] || wl_click_button
  fi
  start=$(date +%s%N)
  wl_click_close
  if e2e_wait_exit 1; then
    [ "$E2E_RC" -eq 0 ] || e2e_fail "run $run: exit code $E2E_RC after the close"
    [ "$run" -eq 1 ] || e2e_expect_quiet
    e2e_log "run $run: closed, exit code 0 after $((($(date +%s%N) - start) / 1000000)) ms"
  else
    wl_pointer_home
    [ "$(wl_window_rect)" = "0 0 0 0" ] || e2e_fail "run $run: the close button did not close the window"
    hung=$((hung + 1))
    e2e_log "run $run: the window closed, but the program still runs a second later"
    kill -9 "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
  fi
done
[ "$hung" -eq 0 ] || e2e_fail "$hung of $RUNS closes left the program running"
e2e_log "$RUNS of $RUNS closes ended the program with exit code 0 within a second"
