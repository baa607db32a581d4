#!/usr/bin/env bash
# How much a window run costs when nobody touches it: the CPU of the whole process over 10 s
# idle on the catalogue, and over 10 s with the window minimised (hidden, as window managers do
# with a minimised window), each as a fraction of one core. Goals: idle at most 0.15 with
# software rendering, minimised under 0.02. Needs a display: without one it runs itself under
# xvfb-run, where the renderer is the software one.
#   bench/desktop-rest.sh [BUILD]
set -euo pipefail

build=${1:-build}
# shellcheck source=bench/lib/app-process.sh
source "$(dirname "$0")/lib/app-process.sh"

"$build/kesto-rhymes" --data-dir "$work/data" --net off >"$work/app.log" 2>&1 &
app=$!

now() { date +%s.%N; }
# Cores used over SECONDS of wall time.
measure() {
  local ticks0 time0 ticks1 time1
  ticks0=$(cpu_ticks "$app"); time0=$(now)
  sleep "$1"
  ticks1=$(cpu_ticks "$app"); time1=$(now)
  awk -v t="$((ticks1 - ticks0))" -v hz="$hz" -v a="$time0" -v b="$time1" 'BEGIN { printf "%.3f", t / hz / (b - a) }'
}

window=$(xdotool search --sync --name "Kesto Rhymes" | head -n 1)
# Start-up, the catalogue's pop-in and the first thumbnails settle first.
sleep 4
idle=$(measure 10)
xdotool windowunmap "$window"
sleep 1
minimised=$(measure 10)
xdotool windowmap "$window"

echo "desktop rest: idle catalogue $idle of a core (goal <= 0.15), minimised $minimised of a core (goal < 0.02)"
