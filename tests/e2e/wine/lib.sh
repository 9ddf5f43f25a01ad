# Helpers for driving the Windows program under Wine as tests/e2e/lib.sh drives the Linux one,
# in an X server of its own. Source this file after setting E2E_PROBE; WINEPREFIX must name a
# prefix made beforehand (scripts/windows.sh makes the build's), whose server is not kept up,
# so that its end shows that nothing of the program is left.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
e2e_require wine wineserver Xvfb xdotool xwininfo xprop
[ -n "${WINEPREFIX:-}" ] || e2e_fail "WINEPREFIX is not set"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# wine_set_dpi DPI: the density Wine gives its programs, as the display settings would set it.
# Wine 10 takes each monitor's density from the start of the session, for the whole session:
# the setting is made in a session of its own, ended before the program starts the next one,
# as Windows asks to sign out after a change of scale.
wine_set_dpi() {
  # Wine 10 also keeps the window metrics of the density it last ran at; without them it makes
  # them anew for this one, as Wine 8 does.
  wine reg delete 'HKCU\Control Panel\Desktop\WindowMetrics' /f >>"$E2E_TMP/wine.log" 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >>"$E2E_TMP/wine.log" 2>&1 || e2e_fail "cannot set LogPixels: $(tail -n 3 "$E2E_TMP/wine.log")"
  timeout 15 wineserver -w || e2e_fail "Wine's session that set the density did not end"
}

# wine_start_program EXE: starts it under Wine and waits for its window "Form1". Started
# through exec, the process that the tests wait for is the program's, whose pid the window
# carries.
wine_start_program() {
  printf '#!/bin/sh\nexec wine "%s"\n' "$1" >"$E2E_TMP/Project1"
  chmod +x "$E2E_TMP/Project1"
  e2e_start_program "$E2E_TMP/Project1"
}

# wine_expect_client_rect DPI: the X window is the client area of a window whose outer
# rectangle is the settings' scaled to DPI, kept on the screen (E2E_SCREEN, which no panel
# takes from): borders of one width left, right and below, and the caption above.
wine_expect_client_rect() {
  local x y w h border left top width height screen_w screen_h
  read -r x y w h < <(e2e_client_rect)
  left=$(e2e_scaled 340 "$1") top=$(e2e_scaled 141 "$1")
  width=$(e2e_scaled 877 "$1") height=$(e2e_scaled 675 "$1")
  IFS=x read -r screen_w screen_h _ <<<"$E2E_SCREEN"
  [ "$width" -le "$screen_w" ] || width=$screen_w
  [ "$height" -le "$screen_h" ] || height=$screen_h
  [ $((left + width)) -le "$screen_w" ] || left=$((screen_w - width))
  [ $((top + height)) -le "$screen_h" ] || top=$((screen_h - height))
  border=$((x - left))
  [ "$border" -ge 0 ] && [ $((w + 2 * border)) -eq "$width" ] &&
    [ $((y + h + border)) -eq $((top + height)) ] && [ $((y - top)) -gt "$border" ] ||
    e2e_fail "client area $x $y $w $h is not that of the outer rectangle $left $top $width $height"
  e2e_log "client area $x $y $w $h in the outer rectangle $left $top $width $height" \
    "(border $border, caption and border $((y - top)))"
}

# wine_expect_gone: no process of the prefix is left; its server ends once none is.
wine_expect_gone() {
  timeout 15 wineserver -w || e2e_fail "Wine's server still runs 15 s after the program ended"
  e2e_log "Wine's server ended: no process left"
}

# wine_expect_balls_while_held KEY SECONDS: holding KEY that long adds more than one ball, one
# per auto-repeat: the table gains more ink than one ball has (at most 4778 pixels, radius 39).
wine_expect_balls_while_held() {
  local i regions pixels colours most=0
  for i in 1 2 3; do
    read -r regions pixels colours < <(e2e_ball_state "$(e2e_shot before)")
    [ "$pixels" -le "$most" ] || most=$pixels
  done
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  e2e_wait 3 wine_ink_beyond $((most + 6000)) ||
    e2e_fail "holding $1 for $2 s: $most ink pixels before, now $(e2e_ball_state "$(e2e_shot after)")"
  e2e_log "holding $1 for $2 s added balls: ink pixels from $most to $pixels_seen"
}

pixels_seen=0
wine_ink_beyond() {
  local regions colours
  read -r regions pixels_seen colours < <(e2e_ball_state "$(e2e_shot after)")
  [ "$pixels_seen" -ge "$1" ]
}
