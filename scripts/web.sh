#!/usr/bin/env bash
# Installs what is missing, cross-builds the core, the simulation and their tests for
# WebAssembly with Emscripten in $BUILD_DIR (default build-web/), and runs the tests under node,
# with threads: the core's, the simulation's, the differential tests on every width
# WebAssembly runs and the fuzz corpus. The tools' output goes to $BUILD_DIR/web.log, the
# tests' results to the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-web}
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
log_open "$build/web.log"

bash scripts/deps.sh web
phase "configuring $build (Release, for WebAssembly, with the tests)"
quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DBALLS_FACE=headless -DBUILD_TESTING=ON \
  -DBALLS_BENCH=OFF
phase "building the core, the simulation and their tests"
quietly cmake --build "$build" -j "$(nproc)"

# WebAssembly has no choice of width at run time: a build without the vector loops would
# pass every test on one lane alone.
widths=$(ctest --test-dir "$build" -N | grep -oE '/Lanes[0-9]+' | sort -u | tr -d / | tr '\n' ' ')
if [[ " $widths" != *" Lanes4 "* ]]; then
  phase "FAILED: the tests have no four-lane loops to run (the widths: ${widths% })" >&2
  exit 1
fi
phase "testing under node; the widths WebAssembly runs: ${widths% }"
# On a terminal the progress stays on one line; a failed test's output is shown in full.
ctest --test-dir "$build" --output-on-failure --progress -j "$(nproc)"
