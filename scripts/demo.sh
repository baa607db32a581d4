#!/usr/bin/env bash
# The app's main job, end to end: make the demo videos when missing, pack them with kesto-pack
# into a catalogue and the content server's files, serve those from a local content server on a
# free loopback port, point the app at it, and run the app on the packed catalogue. With a display
# it opens the window; without one it takes a headless tour in two starts of the app (the first:
# download two rhymes, play one, seek, go to the next, close the player, look at the promoted
# apps, ask to quit; the second:
# the newer promo list of the server, a banner, an interstitial, the house ad offline) and leaves
# its traces and screenshots in build/demo/. The stand-in ad networks answer as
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
# The pictures of the server's promo list, drawn into FOLDER/promo/ under each app's file stem.
make_promo_content() {
  local folder="$1/promo" line name symbol colour badge stem
  FONT="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
  WORK="$(mktemp -d)"
  save_png() { local file="$1"; shift; convert "$@" -strip -define png:compression-level=9 "PNG32:$file"; }
  mkdir -p "$folder"
  for line in "${PROMO_SERVER_APPS[@]}"; do
    IFS='|' read -r name symbol colour badge <<< "$line"
    stem="${name// /_}"
    promo_draw_app "$name" "$symbol" "$colour" "$badge" "$folder/${stem}_thumbnail.png" "$folder/${stem}_image.png"
  done
  rm -rf "$WORK"
}
# Packed on every run, so the operator's tool is exercised with the demo.
"$build/kesto-pack" "$videos" "$pack" >"$out/pack.log" || { cat "$out/pack.log"; exit 1; }
bash "$root/scripts/link-builtin-videos.sh" "$videos" "$pack"
tail -n 1 "$out/pack.log"

# The content server prints the address it listens on; read it from its first line.
server_log="$out/cdn.log"
# A short delay on each answer lets the tour show an item while it downloads.
"$build/kesto-cdn" --root "$content" --port 0 --delay-ms 1500 >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
base=""
for _ in $(seq 100); do
  base=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$server_log" | head -n 1)
  [ -n "$base" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$server_log"; exit 1; }
  sleep 0.1
done
[ -n "$base" ] || { echo "the content server did not start"; exit 1; }
echo "Content server: $base (serving $content)"

# A fresh data folder each time, so the tour starts as a first run.
rm -rf "$out/data" "$out/screenshots"
mkdir -p "$out/screenshots"
# The server's promo list names its pictures by the server's address, so it is written now. Its
# version in the remote settings is higher than the app's own, so the second start fetches it.
make_promo_content "$content/kesto-rhymes"
promo_catalogue "${base}kesto-rhymes/promo/" "${PROMO_SERVER_APPS[@]}" >"$content/kesto-rhymes/moreapps.json"
printf '{ "promo_version": 2.0 }\n' >"$content/settings.json"
jq -n --arg base "$base" '{
  contentBaseUrl: $base,
  promoCatalogueUrl: ($base + "kesto-rhymes/moreapps.json"),
  remoteSettingsUrl: ($base + "settings.json")
}' >"$out/config.json"

app=("$build/kesto-rhymes" --config "$out/config.json" --data-dir "$out/data" --assets "$pack/assets" --net on
  --ads "$root/scenes/demo-ads.json")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${app[@]}" --trace "$out/trace.jsonl"
else
  "${app[@]}" --headless --script "$root/scenes/demo-tour.scenario" --trace "$out/trace.jsonl" \
    --screenshot-dir "$out/screenshots"
  "${app[@]}" --headless --script "$root/scenes/demo-tour-2.scenario" --trace "$out/trace-2.jsonl" \
    --screenshot-dir "$out/screenshots"
  echo
  echo "Headless tour finished."
  echo "  traces:      $out/trace.jsonl, $out/trace-2.jsonl"
  echo "  screenshots: $out/screenshots/"
  ls "$out/screenshots" | sed 's/^/    /'
fi
