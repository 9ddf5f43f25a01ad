#!/usr/bin/env bash
# Installs what is missing, builds the program in $BUILD_DIR (default build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target Project1
exec "$build/Project1"
