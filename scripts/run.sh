#!/usr/bin/env bash
# The app in its window, as a user runs it day to day: the demo videos made when missing and
# packed when they changed, the content server on the app's built-in address
# (http://127.0.0.1:8080/content/, kesto-cdn's default port serving the pack), and the app on the
# packed catalogue with its usual data folder, so the videos downloaded in earlier runs are
# still there. Extra arguments go to the app (make run ARGS="--fullscreen").
set -euo pipefail

build=${1:-build}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
videos="$build/content"
pack="$build/pack"
log="$build/run"
mkdir -p "$log"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "make run opens a window and needs a display; 'make demo' takes the headless tour instead" >&2
  exit 1
fi

bash "$root/scripts/make-content.sh" "$videos"
catalogue="$pack/assets/thumbnaildata.json"
if [ ! -f "$catalogue" ] || [ -n "$(find "$videos" -newer "$catalogue" -print -quit)" ]; then
  "$build/kesto-pack" "$videos" "$pack" >"$log/pack.log" || { cat "$log/pack.log"; exit 1; }
fi

bash "$root/scripts/link-builtin-videos.sh" "$videos" "$pack"

"$build/kesto-cdn" --root "$pack" >"$log/cdn.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^listening on' "$log/cdn.log" && break
  kill -0 "$server" 2>/dev/null || { cat "$log/cdn.log" >&2; exit 1; }
  sleep 0.1
done
grep -q '^listening on' "$log/cdn.log" || { echo "the content server did not start" >&2; exit 1; }

"$build/kesto-rhymes" --assets "$pack/assets" "$@"
