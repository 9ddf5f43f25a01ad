#!/usr/bin/env bash
# Installs what is missing and builds the program for the browser with Emscripten, in
# $BUILD_DIR (default build-web/): the core, the simulation and their tests for node in node/,
# the page's two builds in page/ (one thread) and page-threads/ (the worker pool), and natively
# in native/ the table the page's test compares with. It runs the tests under node, with
# threads (the core's, the simulation's, the differential tests on every width WebAssembly runs
# and the fuzz corpus), leaves the page in $BUILD_DIR/site/ and tests it end to end in headless
# Chromium. The tools' output goes to $BUILD_DIR/web.log, the tests' results to the terminal.
#
#   web.sh serve [PORT]   serves $BUILD_DIR/site/ on localhost (port 8000 unless given; 0: any
#                         free one), cross-origin isolated, and prints the address
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-web}

if [ "${1:-}" = serve ]; then
  if [ ! -f "$build/site/index.html" ]; then
    echo "web.sh: no page in $build/site/; bash scripts/web.sh builds it" >&2
    exit 1
  fi
  exec python3 scripts/serve_site.py "$build/site" "${2:-8000}"
fi

# shellcheck source=scripts/lib.sh
. scripts/lib.sh
log_open "$build/web.log"

bash scripts/deps.sh web
wasm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DBALLS_BENCH=OFF)
phase "configuring and building the core, the simulation and their tests for node in $build/node"
quietly cmake -S . -B "$build/node" "${wasm[@]}" -DBALLS_FACE=headless -DBUILD_TESTING=ON
quietly cmake --build "$build/node" -j "$(nproc)"
phase "configuring and building the page, on one thread in $build/page and with threads in $build/page-threads"
quietly cmake -S . -B "$build/page" "${wasm[@]}" -DBALLS_FACE=web -DBUILD_TESTING=OFF \
  -DBALLS_WASM_THREADS=OFF
quietly cmake --build "$build/page" -j "$(nproc)"
quietly cmake -S . -B "$build/page-threads" "${wasm[@]}" -DBALLS_FACE=web -DBUILD_TESTING=OFF \
  -DBALLS_WASM_THREADS=ON
quietly cmake --build "$build/page-threads" -j "$(nproc)"
phase "configuring and building natively in $build/native the table the page is compared with"
quietly cmake -S . -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DBALLS_FACE=headless \
  -DBUILD_TESTING=ON -DBALLS_BENCH=OFF
quietly cmake --build "$build/native" -j "$(nproc)" --target canvas_reference

# The site: the page and its icon, both builds, the font and its licence.
site=$build/site
rm -rf "$site"
mkdir -p "$site"
cp "$build"/page/{index.html,favicon.png,Project1.js,Project1.wasm} "$site/"
cp "$build"/page-threads/Project1-threads.{js,wasm,worker.js} "$site/"
[ ! -f "$build/page/tahoma.ttf" ] || cp "$build"/page/tahoma.{ttf,txt} "$site/"
gzipped() { cat "$@" | gzip -9 | wc -c; }
kb() { echo "$(($1 / 1024)) KB"; }
one=$(gzipped "$site"/{index.html,Project1.js,Project1.wasm})
threads=$(gzipped "$site"/{index.html,Project1-threads.js,Project1-threads.wasm,Project1-threads.worker.js})
phase "the page in $site: one thread $(kb "$one"), with threads $(kb "$threads") gzip, the font aside"

# WebAssembly has no choice of width at run time: a build without the vector loops would
# pass every test on one lane alone.
widths=$(ctest --test-dir "$build/node" -N | grep -oE '/Lanes[0-9]+' | sort -u | tr -d / | tr '\n' ' ')
if [[ " $widths" != *" Lanes4 "* ]]; then
  phase "FAILED: the tests have no four-lane loops to run (the widths: ${widths% })" >&2
  exit 1
fi
phase "testing under node; the widths WebAssembly runs: ${widths% }"
# On a terminal the progress stays on one line; a failed test's output is shown in full.
ctest --test-dir "$build/node" --output-on-failure --progress -j "$(nproc)"

phase "testing the page in headless Chromium: served by web.sh serve and by a plain server, at 1, 1.5 and 2 device pixels per CSS pixel"
BUILD_DIR=$build /usr/bin/python3 tests/web/page_test.py "$site" "$build/native/tests/canvas_reference"
