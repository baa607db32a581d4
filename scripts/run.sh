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

# shellcheck source=scripts/lib/content-server.sh
source "$root/scripts/lib/content-server.sh"
start_content_server "$pack" "$log/cdn.log"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

"$build/kesto-rhymes" --assets "$pack/assets" "$@"
