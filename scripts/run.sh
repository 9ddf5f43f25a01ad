#!/usr/bin/env bash
# Installs what building and running the program needs, where missing, builds it in
# $BUILD_DIR (default build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh run
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target Project1
exec "$build/Project1"
