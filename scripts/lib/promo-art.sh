# Pictures of the promoted apps, drawn from scratch with ImageMagick: a square icon (the
# thumbnail, 256x256) and a large 640x480 picture with the app's name, for every app of a table.
# Sourced by scripts/make-assets.sh (the built-in list) and by the scripts that serve the
# server's list (scripts/lib/content-server.sh draws it). The caller sets FONT (DejaVu Sans Bold)
# and WORK (a scratch folder) and defines save_png OUT CONVERT_ARGS..., which writes a PNG
# without time stamps.
#
# A table line is: name|symbol|colour|badge, where symbol is one of puzzle, palette, moon, drum,
# train, colour the backdrop's "#RRGGBB" and badge "new" or empty.

# The table of the built-in list: the app's own default, four made-up apps of the maker.
PROMO_DEFAULT_APPS=(
  "Kesto Puzzles|puzzle|#4FB3D9|"
  "Kesto Colouring|palette|#FF9F43|"
  "Sleepy Stories|moon|#5A3E9B|"
  "Animal Band|drum|#7BC96F|"
)
# The server's list: a new app first, then the four above.
PROMO_SERVER_APPS=("Counting Train|train|#F26B6B|new" "${PROMO_DEFAULT_APPS[@]}")

# promo_symbol SYMBOL: draw primitives of the symbol on a 256x256 canvas, into the array S.
promo_symbol() {
  S=(-stroke '#00000033' -strokewidth 4)
  case "$1" in
    puzzle)
      S+=(-fill '#FFD166' -draw "roundrectangle 48,48 124,124 12,12" -draw "circle 136,86 136,102"
          -fill '#F26B6B' -draw "roundrectangle 132,48 208,124 12,12" -draw "circle 170,136 170,152"
          -fill '#7BC96F' -draw "roundrectangle 48,132 124,208 12,12" -draw "circle 86,120 86,136"
          -fill '#FFFFFF' -draw "roundrectangle 132,132 208,208 12,12" -draw "circle 124,170 124,186") ;;
    palette)
      S+=(-fill '#FFF8E7' -draw "ellipse 128,132 92,78 0,360"
          -fill '#F26B6B' -draw "circle 84,104 84,120" -fill '#4FB3D9' -draw "circle 126,84 126,100"
          -fill '#7BC96F' -draw "circle 168,100 168,116" -fill '#5A3E9B' -draw "circle 78,152 78,168"
          -fill '#FF9F43' -draw "circle 160,170 160,190" -fill '#8D6E63' -draw "polygon 196,40 212,52 150,150 138,142") ;;
    moon)
      S+=(-fill '#FFE082' -draw "circle 120,128 120,48" -stroke none -fill '#5A3E9B' -draw "circle 160,104 160,36"
          -fill '#FFFFFF' -draw "circle 188,172 188,180" -draw "circle 206,64 206,70" -draw "circle 60,200 60,206") ;;
    drum)
      S+=(-fill '#F26B6B' -draw "roundrectangle 56,110 200,206 20,20" -fill '#FFF8E7' -draw "ellipse 128,110 72,24 0,360"
          -fill '#FFD166' -draw "polygon 70,120 186,196 174,204 60,130" -fill '#8D6E63'
          -draw "polygon 70,36 82,32 130,100 120,106" -draw "polygon 186,36 174,32 136,100 146,106"
          -fill '#FFFFFF' -draw "circle 206,60 206,72" -draw "roundrectangle 214,26 220,64 3,3") ;;
    train)
      S+=(-fill '#FFD166' -draw "roundrectangle 40,96 122,180 12,12" -fill '#4FB3D9' -draw "roundrectangle 134,72 216,180 12,12"
          -fill '#FFFFFF' -draw "roundrectangle 150,88 200,126 8,8" -fill '#3A3344' -draw "circle 66,192 66,208"
          -draw "circle 104,192 104,208" -draw "circle 160,192 160,208" -draw "circle 198,192 198,208"
          -fill '#FFFFFF' -stroke none -font "$FONT" -pointsize 56 -draw "text 64,160 '1'") ;;
    *) echo "no promo symbol '$1'" >&2; return 1 ;;
  esac
}

# promo_draw_app NAME SYMBOL COLOUR BADGE THUMBNAIL_OUT IMAGE_OUT
promo_draw_app() {
  local name="$1" symbol="$2" colour="$3" badge="$4" thumb="$5" image="$6"
  promo_symbol "$symbol"
  convert -size 256x256 xc:none "${S[@]}" "$WORK/symbol.png"

  # The icon: the symbol on a rounded square of the app's colour, lighter towards the top. The
  # light goes on the square only (atop), so the corners stay clear on any background.
  save_png "$thumb" -size 256x256 xc:none -fill "$colour" -draw "roundrectangle 0,0 255,255 48,48" \
    \( -size 256x256 "gradient:#FFFFFF66-#FFFFFF00" \) -compose atop -composite \
    -compose over "$WORK/symbol.png" -composite

  # The large picture: the symbol big on the left, the name on the right, on a soft backdrop.
  local args=(-size 640x480 "gradient:$colour-#FFF8E7"
    \( "$WORK/symbol.png" -resize 320x320 \) -gravity west -geometry +24+0 -composite
    \( -size 280x300 -background none -font "$FONT" -fill '#3A3344' -gravity center
       caption:"${name// /\\n}" \) -gravity east -geometry +20+0 -composite)
  if [ "$badge" = new ]; then
    args+=(-gravity northeast -stroke none -fill '#FFD166' -draw "circle 580,60 580,10"
           -fill '#D2452B' -font "$FONT" -pointsize 30 -annotate +24+44 'NEW')
  fi
  save_png "$image" "${args[@]}"
}

# promo_links NAME: the store links of a made-up app, from its name ("Kesto Puzzles":
# com.kesto.puzzles).
promo_links() {
  local id
  id=$(tr -d ' ' <<< "${1#Kesto }" | tr 'A-Z' 'a-z')
  jq -n --arg id "com.kesto.$id" '{
    Google: ("market://details?id=" + $id),
    Amazon: ("amzn://apps/android?p=" + $id),
    Apple: ("https://apps.kesto.example/" + $id)
  }'
}

# promo_catalogue BASE APPS...: the catalogue file ({"AppsData": [...]}) of the given table
# lines, with the pictures at BASE + stem + "_thumbnail.png" / "_image.png".
promo_catalogue() {
  local base="$1" line name stem
  shift
  for line in "$@"; do
    IFS='|' read -r name _ _ _ <<< "$line"
    stem="${name// /_}"
    jq -n --arg name "$name" --arg thumb "${base}${stem}_thumbnail.png" --arg image "${base}${stem}_image.png" \
      --argjson store "$(promo_links "$name")" \
      '{Name: $name, ThumbnailLink: $thumb, ImageLink: $image, StoreLink: $store}'
  done | jq -s '{AppsData: .}'
}
