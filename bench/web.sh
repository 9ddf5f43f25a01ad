#!/usr/bin/env bash
# The tick in the browser against the native build, in one sitting: builds tick_one_core for
# the page (one thread, Emscripten) and natively, in $BUILD_DIR (default build-web/) beside the
# page's builds, and runs them by turns, ROUNDS times (3 unless given), each on the one core
# CORE (taskset; 2 unless given), the browser's in headless Chromium; then the live page's
# ticks a second (bash scripts/web.sh first, for the site): 1,000 and 10,000 balls on one
# thread, and 10,000 with the worker pool on the three cores CORES3 (2,3,4 unless given).
# usage: bench/web.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-web}
rounds=${1:-3}
core=${CORE:-2}
cores3=${CORES3:-2,3,4}
site=$build/site
[ -f "$site/index.html" ] || { echo "bench/web.sh: no page in $site; bash scripts/web.sh builds it" >&2; exit 1; }

wasm=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DBUILD_TESTING=OFF)
cmake -S . -B "$build/bench" "${wasm[@]}" -DBALLS_FACE=web -DBALLS_WASM_THREADS=OFF \
  -DBALLS_BENCH=ON >/dev/null
cmake --build "$build/bench" -j "$(nproc)" --target tick_one_core >/dev/null
cmake -S . -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DBALLS_FACE=headless -DBUILD_TESTING=ON \
  -DBALLS_BENCH=ON >/dev/null
cmake --build "$build/native" -j "$(nproc)" --target tick_one_core >/dev/null

servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true' EXIT
# serve FOLDER [--plain]: serves it on a free port, cross-origin isolated unless plain (then
# the page runs on one thread), and sets `url`.
serve() {
  local out
  out=$(mktemp)
  if [ "${2:-}" = --plain ]; then
    python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$out" 2>/dev/null &
  else
    python3 scripts/serve_site.py "$1" 0 >"$out" &
  fi
  servers+=($!)
  until grep -q http:// "$out"; do sleep 0.1; done
  url=$(grep -oE 'http://[a-z0-9.:]+' "$out" | head -n1)
  url=${url%/}/
  rm -f "$out"
}
serve "$build/bench/bench"
bench_url=$url

for round in $(seq "$rounds"); do
  echo "== round $round of $rounds: native, on core $core"
  taskset -c "$core" "$build/native/bench/tick_one_core"
  echo "== round $round of $rounds: WebAssembly in Chromium, on core $core"
  /usr/bin/python3 bench/web_bench.py tick "$bench_url" "$core"
done

echo "== the live page"
serve "$site" --plain
for balls in 1000 10000; do
  /usr/bin/python3 bench/web_bench.py live "$url" "$core" "$balls"
done
serve "$site"
for balls in 1000 10000; do
  /usr/bin/python3 bench/web_bench.py live "$url" "$cores3" "$balls"
done
