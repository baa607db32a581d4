#!/usr/bin/env bash
# How much a window run costs when nobody touches it, as a fraction of one core, the CPU of the
# whole process over 10 s: idle on the catalogue at the default 1280x720, the same window
# minimised (hidden, as window managers do with a minimised window), and in lock mode, which is
# always fullscreen (1920x1080 here), idle on the catalogue and with the parental gate open.
# Goals: 1280x720 idle at most 0.15, minimised under 0.02, 1920x1080 catalogue and gate at most
# 0.1 each. Needs a display: without one it runs itself under xvfb-run (-screen 0 1920x1080x24),
# where the renderer is the software one.
#   bench/desktop-rest.sh [BUILD]
set -euo pipefail

build=${1:-build}
# shellcheck source=bench/lib/app-process.sh
source "$(dirname "$0")/lib/app-process.sh"

now() { date +%s.%N; }
# Cores used over SECONDS of wall time.
measure() {
  local ticks0 time0 ticks1 time1
  ticks0=$(cpu_ticks "$app"); time0=$(now)
  sleep "$1"
  ticks1=$(cpu_ticks "$app"); time1=$(now)
  awk -v t="$((ticks1 - ticks0))" -v hz="$hz" -v a="$time0" -v b="$time1" 'BEGIN { printf "%.3f", t / hz / (b - a) }'
}

stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}

"$build/kesto-rhymes" --data-dir "$work/data" --net off >"$work/app.log" 2>&1 &
app=$!
window=$(xdotool search --sync --name "Kesto Rhymes" | head -n 1)
# Start-up, the catalogue's pop-in and the first thumbnails settle first.
sleep 4
idle=$(measure 10)
xdotool windowunmap "$window"
sleep 1
minimised=$(measure 10)
xdotool windowmap "$window"
stop_app

# The size lock mode gave the window: a run where it did not cover the screen measures another thing.
window_size() {
  local id
  id=$(timeout 5 xdotool search --name "Kesto Rhymes" | head -n 1) || true
  [ -n "$id" ] || { echo "an unknown size"; return; }
  xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9x]*\).*/\1/p'
}

"$build/kesto-rhymes" --data-dir "$work/data-lock" --net off --lock >"$work/app-lock.log" 2>&1 &
app=$!
sleep 4
locked_size=$(window_size)
locked=$(measure 10)
stop_app

# The back key on the catalogue asks the parental gate; the scenario then leaves the app alone.
cat >"$work/gate.scenario" <<'SCENARIO'
until scene name=Rhyme
wait 1
key back
wait 100000
SCENARIO
"$build/kesto-rhymes" --data-dir "$work/data-gate" --net off --lock --script "$work/gate.scenario" \
  --trace "$work/gate.jsonl" >"$work/app-gate.log" 2>&1 &
app=$!
wait_for_line '"ev":"gate".*"op":"show"' "$work/gate.jsonl" || { cat "$work/app-gate.log" >&2; exit 1; }
# The gate's pop-in settles first.
sleep 2
gate_size=$(window_size)
gate=$(measure 10)
stop_app

echo "desktop rest: idle catalogue $idle of a core (goal <= 0.15), minimised $minimised of a core (goal < 0.02);" \
  "1920x1080 lock mode: idle catalogue $locked of a core (goal <= 0.1) at $locked_size," \
  "gate open $gate of a core (goal <= 0.1) at $gate_size"
