#!/usr/bin/env bash
# How start-up grows with the catalogue, measured on the whole program: the time from the
# program's start to its first drawn catalogue frame, and its resident memory, with a
# catalogue of 10,000 items against one of 10. Both catalogues repeat the demo's ten entries
# (seven of them animated) over the demo's pictures, so both sides start the same kind of items.
# The runs alternate between the two sizes; each figure is the median of RUNS (5).
# Goals: time 10,000 vs 10 at most 1.2, memory at most 1.15.
#   bench/startup-growth.sh [BUILD] [RUNS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An assets folder whose catalogue holds COUNT items: the demo's entries over and over, each copy
# with a name and stored file of its own.
make_assets() {
  local folder=$1 count=$2 part
  mkdir -p "$folder"
  for part in "$root"/assets/*; do
    [ "${part##*/}" = thumbnaildata.json ] || ln -s "$part" "$folder/"
  done
  jq --argjson count "$count" '.mediaButtonInfo as $demo | .mediaButtonInfo = [range($count) as $i |
      $demo[$i % ($demo | length)] | .mediaName += " \($i)" | .fileDownloadName += "_\($i)"]' \
    "$root/assets/thumbnaildata.json" >"$folder/thumbnaildata.json"
}

# One start with COUNT items: "SECONDS KIB", the wall time of a run of three frames (the catalogue
# is built in the second and first drawn in the third) and its peak resident memory. The run is
# the plain program, without a scenario or a trace, which would keep an event for every item; its
# exit is part of the time.
start_once() {
  local count=$1 out="$work/run" start end
  rm -rf "$out" && mkdir -p "$out"
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$out/rss" "$build/kesto-rhymes" --headless --net off --data-dir "$out/data" \
    --assets "$work/assets-$count" --frames 3 >"$out/log" 2>&1 || { cat "$out/log" >&2; return 1; }
  end=$(date +%s%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') $(cat "$out/rss")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

make_assets "$work/assets-10" 10
make_assets "$work/assets-10000" 10000
start_once 10 >/dev/null  # the first start of the machine's day warms its caches
for ((i = 0; i < runs; i++)); do
  for count in 10 10000; do start_once "$count" >>"$work/figures-$count"; done
done
for count in 10 10000; do
  cut -d' ' -f1 "$work/figures-$count" | median >"$work/time-$count"
  cut -d' ' -f2 "$work/figures-$count" | median >"$work/rss-$count"
done
awk -v t10="$(cat "$work/time-10")" -v t10k="$(cat "$work/time-10000")" \
  -v m10="$(cat "$work/rss-10")" -v m10k="$(cat "$work/rss-10000")" -v runs="$runs" 'BEGIN {
    printf "start-up to the first catalogue frame, 10,000 vs 10 items: %.2f (%.0f vs %.0f ms, medians of %d) (goal <= 1.2)\n",
      t10k / t10, t10k * 1000, t10 * 1000, runs
    printf "peak resident memory to the first frame, 10,000 vs 10 items: %.2f (%.0f vs %.0f MiB) (goal <= 1.15)\n",
      m10k / m10, m10k / 1024, m10 / 1024
  }'
