#!/usr/bin/env bash
# Whether the headless demo tour repeats itself: `scripts/demo.sh` RUNS times (5 unless given),
# each time the virtual time (`t`) of the last line of both starts' traces. On the virtual clock
# the tour should take the same frames every time (goal: the same t in every run).
#   bench/tour-repeat.sh [BUILD] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
firsts=()
seconds=()
for ((i = 0; i < runs; i++)); do
  bash "$root/scripts/demo.sh" "$build" >/dev/null 2>&1 || { echo "tour repeat: run $((i + 1)) failed" >&2; exit 1; }
  firsts+=("$(tail -n 1 "$build/demo/trace.jsonl" | jq '.t')")
  seconds+=("$(tail -n 1 "$build/demo/trace-2.jsonl" | jq '.t')")
done
# "min-max s, N different" of the values given.
spread() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1; seen[$1] = 1 } END {
    n = 0; for (k in seen) n++; printf "%.3f-%.3f s, %d different", v[1], v[NR], n }'; }
echo "demo tour's last t over $runs runs: first start $(spread "${firsts[@]}"), second start $(spread "${seconds[@]}") (goal: the same in every run)"
