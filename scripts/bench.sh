#!/usr/bin/env bash
# Runs every benchmark under bench/ once, each printing its own figures.
set -euo pipefail
build=${1:-build}
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== ${bench##*/}"
  "$bench"
done
