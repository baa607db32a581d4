#!/usr/bin/env bash
# Runs every benchmark under bench/ once, each printing its own figures: the programs built from
# bench/*.cpp, then the scripts bench/*.sh that measure the program as a whole.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== ${bench##*/}"
  "$bench"
done
for script in "$root"/bench/*.sh; do
  echo "== ${script##*/}"
  bash "$script" "$build"
done
