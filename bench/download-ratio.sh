#!/usr/bin/env bash
# The 200 MB download through the app's own path (bench_VideoDownloadBench: curl storing the file
# and a sync of it, then the app, in each run) RUNS times (10 unless given): the throughput ratio
# to curl in every run (goal: 0.8 or more in every one).
#   bench/download-ratio.sh [BUILD] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-10}
ratios=()
for ((i = 0; i < runs; i++)); do
  ratios+=("$("$build/bench/bench_VideoDownloadBench" --benchmark_format=json 2>/dev/null |
    jq '.benchmarks[0].throughput_ratio_to_curl')")
done
printf '%s\n' "${ratios[@]}" | sort -g | awk -v runs="$runs" '{ v[NR] = $1; if ($1 >= 0.8) met++ } END {
  printf "200 MB download through the app vs curl -o FILE + sync FILE: %.2f-%.2f, median %.2f, %d of %d at 0.8 or more (goal >= 0.8 in every one of %d)\n",
    v[1], v[NR], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), met, runs, runs }'
