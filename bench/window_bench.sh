#!/usr/bin/env bash
# The real window under load, on a virtual X server: ticks and paints per second and the
# time a click waits, for 0 ... 20,000 balls. Builds in $BUILD_DIR (default build/), as
# Release.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBALLS_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target window_bench >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_bench"
