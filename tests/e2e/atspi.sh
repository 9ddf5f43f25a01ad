#!/usr/bin/env bash
# The real program as a screen reader reaches it: over AT-SPI, on a session bus of the test's
# own with the accessibility bus that at-spi2-core starts on it, in an X server with a window
# manager. The test turns accessibility on as a screen reader does when it starts: it sets
# ScreenReaderEnabled on the bus, off until then, which Qt reads as the program starts. The
# accessible tree must hold the application, its window and its button (atspi.py, through
# pyatspi); the button's "Press" action must put a ball on the table, judged by screenshots,
# and leave the keyboard focus on the button, so that Enter adds the next ball.
# usage: atspi.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
# pyatspi is Debian's python3-pyatspi, made for Debian's own Python.
PYTHON=/usr/bin/python3
e2e_require Xvfb xdotool xwininfo xprop openbox dbus-daemon dbus-send "$PYTHON"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || e2e_require python3-pyatspi
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || e2e_require at-spi-bus-launcher
atspi() { "$PYTHON" "$(dirname "$0")/atspi.py" "$@"; }

# The bus's word decides, not Qt's own switches.
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON

e2e_start_x
# The session bus starts the accessibility bus when first asked for it, as a desktop's does;
# without DISPLAY, so that the launcher does not put the bus's address on the X screen's root
# window, which Qt would take as a reason of its own to turn accessibility on; and with the
# settings it is told kept in memory, not in the user's dconf. The buses end with the session
# bus, before the rest is cleaned up.
env -u DISPLAY GSETTINGS_BACKEND=memory dbus-daemon --session --nofork --print-address=3 \
  3>"$E2E_TMP/bus" >"$E2E_TMP/bus.log" 2>&1 &
bus_pid=$!
trap 'kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null; e2e_cleanup' EXIT
e2e_wait 10 grep -q . "$E2E_TMP/bus" || e2e_fail "no session bus: $(cat "$E2E_TMP/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
export DBUS_SESSION_BUS_ADDRESS
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
  variant:boolean:true >/dev/null || e2e_fail "cannot set ScreenReaderEnabled"
e2e_log "session bus $DBUS_SESSION_BUS_ADDRESS, ScreenReaderEnabled set"

e2e_start_wm
e2e_start_program "$1"
e2e_log "accessible tree:"
atspi tree || e2e_fail "the accessible tree is not as it should be"

e2e_expect_first_ball atspi press
atspi focused || e2e_fail "the button lost the keyboard focus to its Press action"
e2e_log "the button has the keyboard focus"
e2e_expect_new_ball xdotool key Return
e2e_log "Enter added a ball"

# Alt+F4 is openbox's close, as its close button is.
e2e_expect_exit_after xdotool key alt+F4
