# Shared by the commands in this folder: one line per phase on the terminal, and everything
# the tools say (apt, dpkg, CMake, the compiler) in one log file, whose last lines and path are
# shown when a step fails. Source it, then call log_open once.

# log_open FILE: the log, made anew; a command started by another that has one (deps.sh by
# run.sh) adds to that instead.
log_open() {
  if [ -z "${BALLS_LOG:-}" ]; then
    mkdir -p "$(dirname "$1")"
    BALLS_LOG=$1
    : >"$BALLS_LOG"
    export BALLS_LOG
    phase "the tools' output goes to $BALLS_LOG"
  fi
}

phase() { echo "== $*"; }

# quietly COMMAND...: runs it with its output in the log and nothing to read from; where it
# fails, shows why and ends with its exit code. CI shows the whole log, which it does not keep.
quietly() {
  local rc=0
  echo "+ $*" >>"$BALLS_LOG"
  "$@" >>"$BALLS_LOG" 2>&1 </dev/null || rc=$?
  [ "$rc" -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAILED (exit code $rc): $*; $BALLS_LOG:" >&2
    cat "$BALLS_LOG" >&2
  else
    echo "FAILED (exit code $rc): $*; the last 40 lines of $BALLS_LOG:" >&2
    tail -n 40 "$BALLS_LOG" >&2
    echo "(the whole log: $BALLS_LOG)" >&2
  fi
  exit "$rc"
}
