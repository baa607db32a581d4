# The demo's content server and the files it serves beside the videos, for the scripts that run
# the app against it (scripts/demo.sh, scripts/soak.sh, scripts/run.sh). Sourced; needs `build`
# and `root` set, and scripts/lib/promo-art.sh sourced first.

# start_content_server ROOT LOG [KESTO_CDN_OPTIONS...]: starts kesto-cdn on ROOT in the
# background with its output in LOG, waits until it listens and sets `server` (its pid) and
# `base` (the address it prints, ending in "/"). Exits the script when it does not start. The
# caller stops it (kill "$server").
start_content_server() {
  local content_root="$1" log="$2"
  shift 2
  "$build/kesto-cdn" --root "$content_root" "$@" >"$log" 2>&1 &
  server=$!
  base=""
  for _ in $(seq 100); do
    base=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$base" ] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  kill "$server" 2>/dev/null
  echo "the content server did not start" >&2
  cat "$log" >&2
  exit 1
}

# make_promo_content FOLDER: the pictures of the server's promo list, drawn into FOLDER/promo/
# under each app's file stem.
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

# serve_promo_and_settings CONTENT CONFIG: with the server at `base` serving CONTENT, writes
# the server's promo list (with its pictures; it names them by the server's address), remote
# settings whose promo version is higher than the app's own, and the operator configuration
# CONFIG that points the app at all three.
serve_promo_and_settings() {
  local content="$1" config="$2"
  make_promo_content "$content/kesto-rhymes"
  promo_catalogue "${base}kesto-rhymes/promo/" "${PROMO_SERVER_APPS[@]}" >"$content/kesto-rhymes/moreapps.json"
  printf '{ "promo_version": 2.0 }\n' >"$content/settings.json"
  jq -n --arg base "$base" '{
    contentBaseUrl: $base,
    promoCatalogueUrl: ($base + "kesto-rhymes/moreapps.json"),
    remoteSettingsUrl: ($base + "settings.json")
  }' >"$config"
}

# serve_vast_interstitial CONTENT CONFIG: a VAST 4 tag for the SuperAwesome interstitial, with a
# short generated creative and empty tracking files beside it, served from CONTENT/ads/ at
# `base`; CONFIG (the operator configuration) gets the tag in its `adTags`. The creative is made
# once and kept.
serve_vast_interstitial() {
  local content="$1" config="$2" ads="$1/ads" event font tracking=""
  mkdir -p "$ads/track"
  if [ ! -s "$ads/kesto-ad.mp4" ]; then
    font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
    printf 'Sunny Day Crayons' >"$ads/title.txt"
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "testsrc2=s=640x360:r=25:d=5" -f lavfi -i "sine=f=523:d=5" \
      -vf "drawbox=y=ih/2-50:w=iw:h=100:color=0x2b2f3a@0.8:t=fill,drawtext=fontfile=$font:textfile=$ads/title.txt:fontsize=44:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2,format=yuv420p" \
      -c:v libx264 -preset veryfast -crf 28 -c:a aac -b:a 64k -movflags +faststart -shortest \
      -f mp4 "$ads/kesto-ad.mp4.part"
    mv -f "$ads/kesto-ad.mp4.part" "$ads/kesto-ad.mp4"
    rm -f "$ads/title.txt"
  fi
  for event in impression start firstQuartile midpoint thirdQuartile complete skip close error; do
    : >"$ads/track/$event"
    [ "$event" = impression ] || [ "$event" = error ] && continue
    tracking+="<Tracking event=\"$event\">${base}ads/track/$event</Tracking>"
  done
  cat >"$ads/interstitial.xml" <<XML
<VAST version="4.1"><Ad id="kesto-demo-1"><InLine>
  <AdSystem>kesto-cdn</AdSystem><AdTitle>Sunny Day Crayons</AdTitle>
  <Error><![CDATA[${base}ads/track/error?code=[ERRORCODE]]]></Error>
  <Impression><![CDATA[${base}ads/track/impression?cb=[CACHEBUSTING]]]></Impression>
  <Creatives><Creative id="1"><Linear skipoffset="00:00:03"><Duration>00:00:05</Duration>
    <TrackingEvents>$tracking</TrackingEvents>
    <VideoClicks><ClickThrough><![CDATA[https://kesto.example/crayons]]></ClickThrough></VideoClicks>
    <MediaFiles><MediaFile delivery="progressive" type="video/mp4" width="640" height="360" codec="avc1.4d401e">
      <![CDATA[${base}ads/kesto-ad.mp4]]></MediaFile></MediaFiles>
  </Linear></Creative></Creatives>
</InLine></Ad></VAST>
XML
  local merged
  merged=$(jq --arg tag "${base}ads/interstitial.xml?app=[APPBUNDLE]&cb=[CACHEBUSTING]" \
    '. + {adTags: {superawesome: {interstitial: $tag}}}' "$config")
  printf '%s\n' "$merged" >"$config"
}
