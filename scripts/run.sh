#!/usr/bin/env bash
# Installs what building and running the program needs, where missing, builds it in
# $BUILD_DIR (default build/) and starts it. The tools' output goes to $BUILD_DIR/run.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
log_open "$build/run.log"

bash scripts/deps.sh run
phase "configuring $build (Release)"
quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
phase "building Project1"
quietly cmake --build "$build" -j "$(nproc)" --target Project1
phase "starting $build/Project1"
exec "$build/Project1"
