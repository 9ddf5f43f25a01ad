#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ file, builds everything in
# $BUILD_DIR (default build/) and runs every test. The tools' output goes to
# $BUILD_DIR/test.log, the tests' results to the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
log_open "$build/test.log"

bash scripts/deps.sh test

# One formatter's verdict: another version of clang-format formats otherwise. deps.sh installs
# it where apt offers it, and says so where not.
check_formatting() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . -path './build*' -prune -o -path "./$build" -prune -o \( -name '*.cpp' -o -name '*.h' \) \
      -print0
  fi | xargs -0 clang-format-14 --dry-run --Werror
}
if command -v clang-format-14 >/dev/null; then
  phase "checking the formatting of every C++ file (.clang-format, clang-format 14)"
  quietly check_formatting
fi

# Tests and benchmarks asked for, so that a missing library fails here instead of leaving
# them out.
phase "configuring $build (Release, with the tests and benchmarks)"
quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBALLS_BENCH=ON
phase "building everything"
quietly cmake --build "$build" -j "$(nproc)"
# ctest starts the costliest test first, yet it ends well after the others, and meanwhile the
# last line stands still: some 15 s on four cores, longer on more. The phase line says why.
phase "testing (the longest test, the program on Wayland, takes some 40 s and ends last)"
export QT_QPA_PLATFORM=offscreen
# On a terminal the progress stays on one line; a failed test's output is shown in full.
cd "$build"
ctest --output-on-failure --no-tests=error --progress -j "$(nproc)"
