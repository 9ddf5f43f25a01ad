#!/usr/bin/env bash
# The real window under load, on a virtual X server: ticks and paints per second and the
# time a click waits, for 0 ... 20,000 balls. Usage: bench/window_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j "$(nproc)" --target window_bench >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_bench"
