#!/usr/bin/env bash
# The real program started RUNS times in a row, each closed at a random moment 0 to 2 s after
# its window appears: every third run with no input, the others with Enter held from the
# start, a flood of clicks that the close interrupts. The close is the window manager's, by
# turns its Alt+F4 and WM_DELETE_WINDOW as its close button sends it. Every run must end
# within a second of the close with exit code 0 and no sanitizer report.
# usage: close_stress.sh PROJECT1 PROBE [RUNS [SEED]]
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop openbox

RUNS=${3:-50}
SEED=${4:-$$}
RANDOM=$SEED
MAX_DELAY_MS=2000
e2e_log "$RUNS runs, seed $SEED"

close_button() { "$E2E_PROBE" close "$E2E_WIN"; }
close_alt_f4() { xdotool key alt+F4; }

stress_start_x
e2e_start_wm
for run in $(seq 1 "$RUNS"); do
  delay_ms=$((RANDOM % (MAX_DELAY_MS + 1)))
  if [ $((run % 3)) -eq 0 ]; then input=none; else input=enter; fi
  if [ $((run % 2)) -eq 0 ]; then close=close_button; else close=close_alt_f4; fi
  e2e_start_program "$1"
  [ "$input" = none ] || xdotool keydown Return
  sleep "$(awk "BEGIN { print $delay_ms / 1000 }")"
  e2e_log "run $run: $input, closing after $delay_ms ms"
  e2e_expect_exit_after "$close"
  [ "$input" = none ] || xdotool keyup Return
  stress_expect_clean "run $run"
done
