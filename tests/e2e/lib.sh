# Helpers for driving Project1 as a user would, in an X server of its own, and for judging
# what the screen shows. Source this file, then for example:
#
#   E2E_PROBE=path/to/e2e_probe; source tests/e2e/lib.sh
#   e2e_start_x; e2e_start_wm; e2e_start_program build/Project1
#   xdotool key Return; shot=$(e2e_shot after-enter); e2e_colours "$shot" 16 16 700 500
#   xdotool key alt+F4; e2e_wait_exit 3 || e2e_fail "still running"
#
# Coordinates given to e2e_colours, e2e_ink and e2e_diff are in the window's client area;
# e2e_start_program finds the window and its client origin. Everything started here is
# stopped when the shell exits. Needs Xvfb, xdotool, xwininfo and xprop (x11-utils), openbox
# for e2e_start_wm, and the probe program in E2E_PROBE.

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
mkdir -m 700 "$E2E_TMP/runtime"
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
# Under LeakSanitizer: leaks in the system's libraries that are not the program's to mend, left
# out of its report without a word, since a run that went well must leave stderr empty.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_PID=""   # the program
E2E_WIN=""   # its main window (the client window, not the frame)
E2E_CX=0     # client origin on the screen
E2E_CY=0
E2E_RC=""    # the program's exit code, once e2e_wait_exit has seen it end

e2e_cleanup() {
  local pid
  for pid in "$E2E_PID" "$E2E_WM_PID" "$E2E_XVFB_PID"; do
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $E2E_TMP"; else rm -rf "$E2E_TMP"; fi
  return 0
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$E2E_TMP/program.err" ]; then
    echo "program's stderr:" >&2
    sed 's/^/  /' "$E2E_TMP/program.err" >&2
  fi
  exit 1
}

e2e_log() { echo "-- $*"; }

# e2e_require TOOL...: ends the test as skipped (exit code 77) when a tool is missing; with
# CI=true a missing tool fails it instead, so that CI never skips a test unnoticed.
E2E_SKIP=77
e2e_require() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then e2e_fail "missing ${missing[*]}"; fi
  echo "SKIP: missing ${missing[*]}"
  exit "$E2E_SKIP"
}

# e2e_wait SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; fails after SECONDS
# (which may have a fraction).
e2e_wait() {
  local deadline
  deadline=$(($(date +%s%N) / 1000000 + $(awk "BEGIN { print int($1 * 1000) }")))
  shift
  until "$@"; do
    [ "$(($(date +%s%N) / 1000000))" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# The X screen's size and depth; a test that needs a larger screen sets it before e2e_start_x.
E2E_SCREEN=1280x1024x24

# e2e_start_x [XVFB_OPTION...]: a private X server on a free display number, which it picks
# itself (-displayfd).
e2e_start_x() {
  Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp -noreset "$@" \
    3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB_PID=$!
  e2e_wait 10 grep -q . "$E2E_TMP/display" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
  e2e_log "Xvfb on $DISPLAY${*:+ ($*)}"
}

# Openbox with its stock settings, ready once it announces itself on the root window.
#
# xdotool types on the XTEST keyboard, which becomes the server's keyboard at its first key: the
# server then tells every client that the keyboard mapping changed, and openbox reloads it,
# ungrabbing all its key bindings and grabbing them again one round trip at a time. A first key
# alt+F4 could land in that gap, some 20 ms after the Alt, and go to the window as a plain key
# instead of closing it (1 close in 12 under load). So one key without a meaning makes that
# switch before openbox starts, as a desktop's keyboard has been the server's from the start.
e2e_start_wm() {
  xdotool key shift || e2e_fail "xdotool cannot type"
  mkdir -p "$E2E_TMP/config" "$E2E_TMP/cache"
  XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" \
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  e2e_wait 10 e2e_wm_ready || e2e_fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
  e2e_log "openbox is managing the screen"
}

e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# e2e_start_program BINARY [VARIABLE=VALUE...]: starts it as a desktop would (no platform
# forced), with those variables in its environment, and waits until its window "Form1" is on
# the screen.
e2e_start_program() {
  env -u QT_QPA_PLATFORM "${@:2}" "$1" >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
  E2E_PID=$!
  e2e_wait 10 e2e_window_shown || e2e_fail "no window \"Form1\" appeared"
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended at start"
  e2e_update_origin
  e2e_log "window $E2E_WIN of process $E2E_PID"
}

# Whether the program's window is mapped (then E2E_WIN is set), or the program has ended.
e2e_window_shown() {
  E2E_WIN=$(xdotool search --all --onlyvisible --pid "$E2E_PID" --name '^Form1$' 2>/dev/null |
    head -n1)
  [ -n "$E2E_WIN" ] || ! kill -0 "$E2E_PID" 2>/dev/null
}

# Reads the client area's origin on the screen again.
e2e_update_origin() {
  read -r E2E_CX E2E_CY < <(e2e_client_rect | cut -d' ' -f1,2)
}

# "x y width height" of the client area on the screen.
e2e_client_rect() {
  xwininfo -id "$E2E_WIN" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# "left right top bottom": the frame that the window manager drew, 0 0 0 0 without one.
e2e_frame_extents() {
  local extents
  extents=$(xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
  echo "${extents:-0 0 0 0}"
}

# "x y width height" of the whole window on the screen, frame included.
e2e_outer_rect() {
  local x y w h l r t b
  read -r x y w h < <(e2e_client_rect)
  read -r l r t b < <(e2e_frame_extents)
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# e2e_shot NAME: grabs the screen; prints the file's path.
e2e_shot() {
  "$E2E_PROBE" grab "$E2E_TMP/$1.png" || e2e_fail "cannot grab the screen"
  echo "$E2E_TMP/$1.png"
}

# e2e_colours SHOT X Y W H: "rrggbb count" per colour in a client rectangle, most first.
e2e_colours() {
  "$E2E_PROBE" colours "$1" $(($2 + E2E_CX)) $(($3 + E2E_CY)) "$4" "$5"
}

# e2e_colour SHOT X Y: the colour of one client pixel.
e2e_colour() { e2e_colours "$1" "$2" "$3" 1 1 | cut -d' ' -f1; }

# e2e_ink SHOT X Y W H: "regions pixels" of the non-white pixels in a client rectangle.
e2e_ink() { "$E2E_PROBE" discs "$1" $(($2 + E2E_CX)) $(($3 + E2E_CY)) "$4" "$5"; }

# e2e_diff SHOT SHOT X Y W H: how many pixels of a client rectangle differ.
e2e_diff() { "$E2E_PROBE" diff "$1" "$2" $(($3 + E2E_CX)) $(($4 + E2E_CY)) "$5" "$6"; }

# e2e_wait_exit SECONDS: waits for the program to end; sets E2E_RC; fails if it has not.
e2e_wait_exit() {
  e2e_wait "$1" e2e_program_gone || return 1
  E2E_RC=0
  wait "$E2E_PID" || E2E_RC=$?
  E2E_PID=""
}

e2e_program_gone() { ! kill -0 "$E2E_PID" 2>/dev/null; }

# --- Judging the window ---------------------------------------------------------------------

# Where the table lies in the client area, and the only colours that may show on it.
E2E_TABLE="16 16 700 500"
E2E_BALL_COLOURS="ff0000 0000ff 008000 000000"
# Where the button lies in the client area: its settings, made for 96 pixels per inch. A test
# on a denser screen sets it to the scaled ones.
E2E_BUTTON="760 16 89 25"

# e2e_scaled VALUE DPI: a window setting made for 96 pixels per inch (VALUE >= 0), scaled to
# DPI pixels per inch, to the nearest pixel, halves upward.
e2e_scaled() { echo $(((2 * $1 * $2 + 96) / 192)); }

# e2e_expect_button DPI: the button, everything that is not background right of the table in
# the client area once the window is painted, stands at its settings scaled to DPI, which
# E2E_BUTTON then holds.
e2e_expect_button() {
  local shot client_w client_h x y w h button
  E2E_BUTTON="$(e2e_scaled 760 "$1") $(e2e_scaled 16 "$1") $(e2e_scaled 89 "$1") $(e2e_scaled 25 "$1")"
  shot=$(e2e_wait_painted)
  read -r _ _ client_w client_h < <(e2e_client_rect)
  read -r x y w h < <("$E2E_PROBE" bounds "$shot" $((E2E_CX + 720)) "$E2E_CY" $((client_w - 720)) \
    $((client_h / 2)) "$(e2e_background "$shot")")
  button="$((x - E2E_CX)) $((y - E2E_CY)) $w $h"
  [ "$button" = "$E2E_BUTTON" ] || e2e_fail "button at $button, not $E2E_BUTTON"
  e2e_log "button $button (left top width height in the client area)"
}

# e2e_background SHOT: the window's background colour, where nothing lies on it.
e2e_background() { e2e_colour "$1" 5 5; }

# e2e_plain SHOT X Y W H COLOUR: whether the client rectangle shows nothing but COLOUR.
e2e_plain() { [ "$(e2e_colours "$1" "$2" "$3" "$4" "$5")" = "$6 $(($4 * $5))" ]; }

# e2e_ring_plain SHOT COLOUR: whether the 1-pixel ring just round the table shows only COLOUR.
e2e_ring_plain() {
  e2e_plain "$1" 15 15 702 1 "$2" && e2e_plain "$1" 15 516 702 1 "$2" &&
    e2e_plain "$1" 15 16 1 500 "$2" && e2e_plain "$1" 716 16 1 500 "$2"
}

# e2e_table_colours_valid SHOT: whether the table shows only white and the ball colours.
e2e_table_colours_valid() {
  local colour count
  while read -r colour count; do
    [[ " ffffff $E2E_BALL_COLOURS " == *" $colour "* ]] || return 1
  done < <(e2e_colours "$1" $E2E_TABLE)
}

# e2e_ball_state SHOT: "regions pixels colours" of what lies on the white table: connected
# regions of ink, ink pixels, and the ball colours present, comma-separated ("-" for none).
e2e_ball_state() {
  local colours
  colours=$(e2e_colours "$1" $E2E_TABLE | awk '$1 != "ffffff" { print $1 }' | sort | paste -sd, -)
  echo "$(e2e_ink "$1" $E2E_TABLE) ${colours:--}"
}

# e2e_expect_new_ball COMMAND...: runs COMMAND (a click, a key) and waits up to 3 s for the
# table to show one ball more than just before: 500 ink pixels more than the most seen
# before (a new ball has at least 1200 unless it lands on another), one region more, or a
# ball colour that was not there.
e2e_expect_new_ball() {
  local i shot regions pixels colours most_regions=0 most_pixels=0 seen=""
  for i in 1 2 3; do
    shot=$(e2e_shot before)
    read -r regions pixels colours < <(e2e_ball_state "$shot")
    [ "$regions" -le "$most_regions" ] || most_regions=$regions
    [ "$pixels" -le "$most_pixels" ] || most_pixels=$pixels
    seen="$seen,$colours"
  done
  "$@"
  e2e_wait 3 e2e_table_grew "$most_regions" "$most_pixels" "$seen" ||
    e2e_fail "no new ball after '$*': before $most_regions regions, $most_pixels pixels," \
      "now $(e2e_ball_state "$(e2e_shot after)")"
}

e2e_table_grew() {
  local shot regions pixels colours colour
  shot=$(e2e_shot after)
  e2e_table_colours_valid "$shot" || e2e_fail "the table shows colours other than the balls'"
  read -r regions pixels colours < <(e2e_ball_state "$shot")
  [ "$regions" -gt "$1" ] && return 0
  [ "$pixels" -ge $(($2 + 500)) ] && return 0
  for colour in ${colours//,/ }; do
    [[ "$3," == *",$colour,"* ]] || return 0
  done
  return 1
}

# e2e_painted SHOT: whether the window has been painted: the button's face shows text, and
# the background is the same at three places beside the table.
e2e_painted() {
  local background
  background=$(e2e_background "$1")
  [ "$(e2e_colours "$1" $E2E_BUTTON | wc -l)" -ge 3 ] &&
    [ "$(e2e_colour "$1" 740 300)" = "$background" ] &&
    [ "$(e2e_colour "$1" 5 600)" = "$background" ]
}

# e2e_wait_painted: waits until the window has been painted; prints the screenshot's path.
e2e_wait_painted() {
  e2e_wait 5 e2e_grab_painted || e2e_fail "the window was never painted"
  echo "$E2E_TMP/painted.png"
}

e2e_grab_painted() { e2e_painted "$(e2e_shot painted)"; }

# The checks that both ways of starting share: the table's area shows the background until
# the first ball; COMMAND... (a click or a key) puts one disc on a white 700 x 500 surface at
# (16, 16).
e2e_expect_first_ball() {
  local shot background regions pixels colours
  shot=$(e2e_wait_painted)
  background=$(e2e_background "$shot")
  [ "$background" != ffffff ] || e2e_fail "the window's background is white"
  e2e_plain "$shot" 15 15 702 502 "$background" ||
    e2e_fail "before any click the table's area shows more than the background:" \
      "$(e2e_colours "$shot" 15 15 702 502 | head -n 5 | paste -sd' ')"
  e2e_log "before any click: table's area plain background #$background"

  "$@"
  e2e_wait 3 e2e_surface_shown || e2e_fail "no white surface after '$*'"
  shot="$E2E_TMP/surface.png"
  e2e_table_colours_valid "$shot" || e2e_fail "the table shows colours other than the balls'"
  e2e_ring_plain "$shot" "$background" || e2e_fail "the surface is not at (16, 16)-(716, 516)"
  read -r regions pixels colours < <(e2e_ball_state "$shot")
  [ "$regions" -eq 1 ] && [[ "$colours" != *,* ]] && [ "$pixels" -ge 1000 ] &&
    [ "$pixels" -le 5000 ] ||
    e2e_fail "expected one disc, found $regions regions of $pixels pixels in $colours"
  e2e_log "after '$*': white surface at (16, 16) with one #$colours disc of $pixels pixels"
}

e2e_surface_shown() {
  local shot
  shot=$(e2e_shot surface)
  [ "$(e2e_colour "$shot" 715 515)" = ffffff ] || [ "$(e2e_colour "$shot" 16 515)" = ffffff ]
}

# e2e_expect_motion: two screenshots a moment apart differ on the table. A ball caught in a wall
# swings between two places every tick, and a loaded machine may hold the program back, so a few
# pairs are taken at uneven gaps before the balls count as still.
e2e_expect_motion() {
  local a b changed gap
  for gap in 0.3 0.37 0.45 0.53 0.61; do
    a=$(e2e_shot motion-a)
    sleep "$gap"
    b=$(e2e_shot motion-b)
    changed=$(e2e_diff "$a" "$b" $E2E_TABLE)
    if [ "$changed" -gt 0 ]; then
      e2e_log "balls move: $changed pixels changed in $gap s"
      return 0
    fi
  done
  e2e_fail "the balls do not move"
}

# e2e_expect_exit_after COMMAND...: runs COMMAND (a close) and expects the program to end with
# exit code 0 within E2E_EXIT_SECONDS (3: a close takes some 100 ms, but one on a loaded
# machine of two cores, its tests side by side, once took over a second), having written
# nothing on stderr.
e2e_expect_exit_after() {
  local start seconds=${E2E_EXIT_SECONDS:-3}
  start=$(date +%s%N)
  "$@"
  e2e_wait_exit "$seconds" || e2e_fail "still running $seconds s after '$*'"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "exit code $E2E_RC after '$*'"
  e2e_log "'$*' ended the program with exit code 0 after $((($(date +%s%N) - start) / 1000000)) ms"
  e2e_expect_quiet
}

# e2e_expect_quiet: the program has written nothing on stderr; a run that went well has nothing
# to tell.
e2e_expect_quiet() {
  [ ! -s "$E2E_TMP/program.err" ] || e2e_fail "the program wrote on stderr"
}

# e2e_expect_rule_disc SHOTS: in each of that many screenshots, taken a moment apart while the
# one ball moves, the table shows one disc, and it is the canvas's disc pixel for pixel: each
# pixel of the bitmap is one pixel of the screen, neither smoothed nor doubled.
e2e_expect_rule_disc() {
  local i shot found
  for i in $(seq 1 "$1"); do
    shot=$(e2e_shot rule)
    found=$("$E2E_PROBE" rule "$shot" $((E2E_CX + 16)) $((E2E_CY + 16)) 700 500)
    [[ "$found" =~ ^disc\ -?[0-9]+\ -?[0-9]+\ ([0-9]+)\ [0-9a-f]{6}$ ]] &&
      [ "${BASH_REMATCH[1]}" -ge 20 ] && [ "${BASH_REMATCH[1]}" -le 39 ] ||
      e2e_fail "the table does not show one disc of the pixel rule: $(echo $found)"
    e2e_log "shot $i: $found"
    sleep 0.1
  done
}

# --- Weston ------------------------------------------------------------------------------------

# e2e_start_weston WIDTH HEIGHT BACKGROUND [WESTON_OPTION...]: weston with its X11 backend in the
# X server, its output WIDTH x HEIGHT (logical pixels) at the X screen's origin, showing only the
# background RRGGBB until a client opens a window; Wayland display wayland-e2e.
e2e_start_weston() {
  cat >"$E2E_TMP/weston.ini" <<INI
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff$3
INI
  weston --config="$E2E_TMP/weston.ini" --backend=x11-backend.so --use-pixman \
    --socket=wayland-e2e --width="$1" --height="$2" "${@:4}" >"$E2E_TMP/weston.log" 2>&1 &
  E2E_WM_PID=$!
  e2e_wait 10 test -S "$XDG_RUNTIME_DIR/wayland-e2e" ||
    e2e_fail "weston did not start: $(cat "$E2E_TMP/weston.log")"
  # Ready once its shell has drawn the background.
  e2e_wait 10 e2e_weston_background_shown "$3" ||
    e2e_fail "weston shows no background: $(cat "$E2E_TMP/weston.log")"
  e2e_log "weston on $DISPLAY${4:+ (${*:4})}, Wayland display wayland-e2e"
}

e2e_weston_background_shown() {
  [ "$("$E2E_PROBE" colours "$(e2e_shot output)" 100 100 1 1)" = "$1 1" ]
}

