#!/usr/bin/env bash
# The real program where XDG_RUNTIME_DIR is not set (after su, under sudo, in some remote
# sessions) or names a folder that Qt refuses: Qt then falls back to a folder of its own, and
# the program must work as anywhere else and write nothing on stderr. In an X server without a
# window manager, driven by the keyboard and closed as a window manager's close button does.
# usage: runtime_dir.sh PROJECT1 PROBE
set -euo pipefail
E2E_PROBE=$2
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xwininfo xprop

# Qt's fallback folder is made under TMPDIR: here, in the test's own folder.
export TMPDIR=$E2E_TMP
mkdir -m 755 "$E2E_TMP/open"
cases=(
  "not set|-"
  "mode 0755|$E2E_TMP/open"
  "in a folder that does not exist|$E2E_TMP/missing/runtime"
)
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 700 "$E2E_TMP/theirs"
  chown nobody "$E2E_TMP/theirs"
  cases+=("owned by another user|$E2E_TMP/theirs")
else
  e2e_log "owned by another user: left out, only root can give a folder away"
fi

e2e_start_x
own_runtime=$XDG_RUNTIME_DIR
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  folder=${entry#*|}
  e2e_log "XDG_RUNTIME_DIR $name"
  # For the program alone: the probe, a Qt program too, keeps the test's own folder.
  if [ "$folder" = - ]; then unset XDG_RUNTIME_DIR; else export XDG_RUNTIME_DIR=$folder; fi
  e2e_start_program "$1"
  export XDG_RUNTIME_DIR=$own_runtime
  e2e_expect_first_ball xdotool key Return
  e2e_expect_exit_after "$E2E_PROBE" close "$E2E_WIN"
done
