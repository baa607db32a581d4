#!/usr/bin/env bash
# The window's and real-time playback's CPU figures, each the median of RUNS runs (5 unless
# set), one line a figure: "name: figure (goal X)". Given several builds, the runs take turns
# (run 1 of each build, then run 2 of each, ...), so that a busy machine weighs on all of them
# alike; each run's figures are printed as they come, the medians at the end, per build.
#   [RUNS=5] bench/window-figures.sh [BUILD ...]
set -euo pipefail

here=$(dirname "$0")
runs=${RUNS:-5}
[ $# -gt 0 ] || set -- build

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pick() { sed -n "s/$1/\\1/p"; }

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

for run in $(seq "$runs"); do
  for index in $(seq $#); do
    build=${!index}
    playback=$(bash "$here/playback-cpu.sh" "$build" | tail -n 1)
    rest=$(bash "$here/desktop-rest.sh" "$build" | tail -n 1)
    echo "run $run, $build: $playback; $rest"
    {
      echo "window $(pick '.*window [0-9.]* s, ratio \([0-9.]*\) .*' <<<"$playback")"
      echo "headless $(pick '.*headless [0-9.]* s, ratio \([0-9.]*\) .*' <<<"$playback")"
      echo "idle720 $(pick '^desktop rest: idle catalogue \([0-9.]*\) .*' <<<"$rest")"
      echo "idle1080 $(pick '.*lock mode: idle catalogue \([0-9.]*\) .*' <<<"$rest")"
      echo "gate1080 $(pick '.*gate open \([0-9.]*\) .*' <<<"$rest")"
    } >>"$results/$index"
  done
done

figure() { awk -v name="$2" '$1 == name { print $2 }' "$results/$1" | median; }
for index in $(seq $#); do
  [ $# -gt 1 ] && echo "== ${!index} (medians of $runs)"
  echo "window playback CPU, whole process vs ffmpeg -re: $(figure "$index" window) (goal <= 3)"
  echo "real-time headless playback CPU vs ffmpeg -re: $(figure "$index" headless) (goal <= 0.85)"
  echo "idle window 1280x720, catalogue: $(figure "$index" idle720) of a core (goal <= 0.15)"
  echo "idle window 1920x1080, catalogue: $(figure "$index" idle1080) of a core (goal <= 0.1)"
  echo "idle window 1920x1080, parental gate open: $(figure "$index" gate1080) of a core (goal <= 0.1)"
done
