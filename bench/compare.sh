#!/usr/bin/env bash
# Runs the tick benchmark of two builds by turns, A B A B ..., in one sitting, and prints for
# each row the median over the rounds of each build's medians, wall and CPU time, and B / A.
# Pin it to cores with taskset: the runs inherit them. Extra arguments go to tick_bench.
# usage: bench/compare.sh BUILD_A BUILD_B ROUNDS [tick_bench arguments...]
# e.g.   taskset -c 12 bash bench/compare.sh ../base/build build 5 \
#            --benchmark_filter='^one core simulation/(10000|20000)/'
set -euo pipefail

a=$1 b=$2 rounds=$3
shift 3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  for side in A B; do
    build=$a
    [ "$side" = B ] && build=$b
    QT_QPA_PLATFORM=offscreen "$build/bench/tick_bench" "$@" \
      --benchmark_out="$out/$side.$round.csv" --benchmark_out_format=csv >/dev/null 2>&1
  done
done

# Every round's medians: row, side, wall and CPU time in microseconds.
for file in "$out"/*.csv; do
  side=$(basename "$file" | cut -d. -f1)
  grep '_median",' "$file" | sed 's/"\([^/]*\/[0-9]*\)\/[^"]*",/\1,/' |
    awk -F, -v side="$side" '{ print $1 "," side "," $3 "," $4 }'
done >"$out/all"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "Medians of $rounds rounds A B A B, on $(nproc) cores available:"
echo
echo "| row | A wall (us) | B wall (us) | B / A wall | A CPU (us) | B CPU (us) | B / A CPU |"
echo "|---|---:|---:|---:|---:|---:|---:|"
cut -d, -f1 "$out/all" | sort -u | while read -r row; do
  pick() { grep -F "$row,$1," "$out/all" | cut -d, -f"$2" | median; }
  aw=$(pick A 3) bw=$(pick B 3) ac=$(pick A 4) bc=$(pick B 4)
  awk -v r="$row" -v aw="$aw" -v bw="$bw" -v ac="$ac" -v bc="$bc" \
    'BEGIN { printf "| %s | %.1f | %.1f | %.4f | %.1f | %.1f | %.4f |\n", r, aw, bw, bw / aw, ac, bc, bc / ac }'
done
