#!/usr/bin/env bash
# The app's main job: start it and show what it does. Headless start-up of a few seconds with its
# trace printed.
set -euo pipefail
build=${1:-build}
out="$build/demo"
mkdir -p "$out"
rm -rf "$out/data"
"$build/kesto-rhymes" --headless --seconds 3 --data-dir "$out/data" --trace "$out/trace.jsonl"
cat "$out/trace.jsonl"
echo
echo "Trace written to $out/trace.jsonl, app data in $out/data"
