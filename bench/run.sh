#!/usr/bin/env bash
# Installs what is missing, builds the tick benchmark in $BUILD_DIR (default build/), as
# Release, and runs it: Google Benchmark's own report, then a table of medians with the ratio
# literal / fast for each row. Extra arguments go to the benchmark (e.g.
# --benchmark_filter=/1000/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBALLS_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tick_bench >/dev/null
QT_QPA_PLATFORM=offscreen exec "$build/bench/tick_bench" "$@"
