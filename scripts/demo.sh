#!/usr/bin/env bash
# The app's main job, end to end: make the demo videos when missing, pack them with kesto-pack
# into a catalogue and the content server's files, serve those from a local content server on a
# free loopback port, point the app at it, and run the app on the packed catalogue. With a display
# it opens the window; without one it takes a headless tour in two starts of the app (the first:
# download two rhymes, play one, seek, go to the next, close the player, look at the promoted
# apps, ask to quit, go through the settings and set a daily limit that ends on the rest screen;
# the second: an update notice from the push broker, 15 more minutes from a grown-up, the newer
# promo list of the server, a banner, a VAST interstitial served by the content server, the house
# ad offline) and leaves its traces and screenshots in build/demo/. The push broker is a local
# mosquitto; the notice is published to it between the two starts with
# `kesto-rhymes --send-push FILE --broker URL`. The stand-in ad networks answer as
# scenes/demo-ads.json says.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/demo"
videos="$build/content"
pack="$build/pack"
content="$pack/content"
mkdir -p "$out"

bash "$root/scripts/make-content.sh" "$videos"

# shellcheck source=scripts/lib/promo-art.sh
source "$root/scripts/lib/promo-art.sh"
# shellcheck source=scripts/lib/content-server.sh
source "$root/scripts/lib/content-server.sh"
# shellcheck source=scripts/lib/push-broker.sh
source "$root/scripts/lib/push-broker.sh"
# Packed on every run, so the operator's tool is exercised with the demo.
"$build/kesto-pack" "$videos" "$pack" >"$out/pack.log" || { cat "$out/pack.log"; exit 1; }
bash "$root/scripts/link-builtin-videos.sh" "$videos" "$pack"
tail -n 1 "$out/pack.log"

# A delay on each answer, as a slow server's: headless, the frame waits for it, and the tour's
# frames (and the download progress it shows) stay the same however long it is.
start_content_server "$content" "$out/cdn.log" --port 0 --delay-ms 1500
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
echo "Content server: $base (serving $content)"
start_push_broker "$out/broker"
trap 'kill "$server" "$broker_pid" 2>/dev/null || true; wait "$server" "$broker_pid" 2>/dev/null || true' EXIT
echo "Push broker: $broker_url"

# A fresh data folder each time, so the tour starts as a first run.
rm -rf "$out/data" "$out/screenshots"
mkdir -p "$out/screenshots"
# The server's promo list names its pictures by the server's address, so it is written now. Its
# version in the remote settings is higher than the app's own, so the second start fetches it.
serve_promo_and_settings "$content" "$out/config.json"
# The SuperAwesome interstitial comes from a VAST tag in the pack, as a real ad server's would.
serve_vast_interstitial "$content" "$out/config.json"
jq --arg broker "$broker_url" '. + {pushBrokerUrl: $broker}' "$out/config.json" >"$out/config.json.new"
mv "$out/config.json.new" "$out/config.json"

app=("$build/kesto-rhymes" --config "$out/config.json" --data-dir "$out/data" --assets "$pack/assets" --net on
  --ads "$root/scenes/demo-ads.json")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${app[@]}" --trace "$out/trace.jsonl"
else
  "${app[@]}" --headless --script "$root/scenes/demo-tour.scenario" --trace "$out/trace.jsonl" \
    --screenshot-dir "$out/screenshots"
  # The first start subscribed this install at the broker; the broker keeps what is published
  # meanwhile until the second start connects.
  printf '%s\n' '{"title": "Kesto Rhymes", "from": "demo", "data": {"update": "99.0"}}' >"$out/update.json"
  "$build/kesto-rhymes" --send-push "$out/update.json" --broker "$broker_url" --config "$out/config.json"
  "${app[@]}" --headless --script "$root/scenes/demo-tour-2.scenario" --trace "$out/trace-2.jsonl" \
    --screenshot-dir "$out/screenshots"
  echo
  echo "Headless tour finished."
  echo "  traces:      $out/trace.jsonl, $out/trace-2.jsonl"
  echo "  screenshots: $out/screenshots/"
  ls "$out/screenshots" | sed 's/^/    /'
fi
