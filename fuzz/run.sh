#!/usr/bin/env bash
# Runs the fuzz target for SECONDS on top of the committed corpus. New inputs go to a scratch
# folder, never into fuzz/corpus; an input that fails is kept and named, to become a corpus
# file and a regression case.
# usage: run.sh TISCH_FUZZ [SECONDS]
set -euo pipefail
fuzzer=$1
seconds=${2:-60}
corpus="$(dirname "$0")/corpus"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tisch_fuzz.XXXXXX")
findings="${FUZZ_FINDINGS:-$scratch/findings}"
mkdir -p "$scratch/corpus" "$findings"

# Whole scenes of up to 32 balls need inputs longer than libFuzzer's slowly growing default.
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=1024 -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$scratch/corpus" "$corpus" >"$scratch/log" 2>&1 || status=$?
grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)' \
  "$scratch/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 40 "$scratch/log"
  echo "fuzz target failed; the input is in $findings" >&2
  exit "$status"
fi
rm -rf "$scratch"
