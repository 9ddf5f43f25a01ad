#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ file, builds everything in
# $BUILD_DIR (default build/) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
build=${BUILD_DIR:-build}

# One formatter's verdict: another version of clang-format formats otherwise. deps.sh installs
# it where the release has it (Debian 12).
if command -v clang-format-14 >/dev/null; then
  echo "== formatting (.clang-format, clang-format 14)"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . -path './build*' -prune -o -path "./$build" -prune -o \( -name '*.cpp' -o -name '*.h' \) \
      -print0
  fi | xargs -0 clang-format-14 --dry-run --Werror
else
  echo "== formatting skipped: clang-format 14 is not installed (Debian 12 has it)"
fi

# Tests and benchmarks asked for, so that a missing library fails here instead of leaving
# them out.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBALLS_BENCH=ON
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
