#!/usr/bin/env bash
# Runs every benchmark under bench/ once, each printing its own figures: the programs built from
# bench/*.cpp, then the scripts bench/*.sh that measure the program as a whole (playback-cpu.sh and
# desktop-rest.sh through window-figures.sh, which takes the medians of five runs of each). Then
# the speed goals, one line each: "name: figure (goal X)".
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== ${bench##*/}"
  "$bench" | tee -a "$log"
done
for script in "$root"/bench/*.sh; do
  case ${script##*/} in
    playback-cpu.sh | desktop-rest.sh) continue ;;
  esac
  echo "== ${script##*/}"
  bash "$script" "$build" | tee -a "$log"
done

echo "== goals"
# The scripts' own goal lines (not window-figures.sh's run-by-run ones).
grep -E '^[a-zA-Z0-9].*: .*\(goal[: ][^)]*\)$' "$log" | grep -v '^run [0-9]' || true
awk '$1 == "BM_PauseAndResume_10000Items" {
  printf "pause and resume, 10,000 items: %s %s for a pause plus a resume (goal <= 0.5 ms each)\n", $2, $3 }' "$log"
awk '$1 ~ /^BM_FreshPromoList/ {
    what = $1 ~ /12000/ ? "... with one 12000x12000 picture" : "longest frame while a fresh promo list of 150 apps is saved"
    for (i = 2; i <= NF; i++) if (split($i, pair, "=") == 2 && pair[1] == "longest_frame_ms") {
      printf "%s: %.1f ms (goal <= 50 ms)\n", what, pair[2]; found = 1 } }
  END { if (!found) print "longest frame while a fresh promo list of 150 apps is saved: no benchmark here (goal <= 50 ms)" }' "$log"
