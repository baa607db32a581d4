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
