#!/usr/bin/env bash
# Draws the app's built-in resources into assets/: thumbnails and animation frames of every rhyme
# in scripts/rhymes.txt, the cards behind them, the item icons, the player's sprites, the
# backgrounds, the house-ad posters with their data file, the sound effects, the background tune,
# the rest screen's pictures and chime, and the catalogue file thumbnaildata.json.
#
# Everything is drawn from scratch with ImageMagick and sox so that the pictures and sounds are
# ours. The output is committed; run this again after changing the rhyme table or a drawing, and
# commit what changed. Output is repeatable: PNGs carry no time stamps and sox runs in repeatable
# mode, so an unchanged drawing gives an unchanged file.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/assets"
RHYMES="$ROOT/scripts/rhymes.txt"

FONT="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
case "$FONT" in
  *DejaVuSans-Bold*) ;;
  *) echo "DejaVu Sans Bold not found (install fonts-dejavu-core)" >&2; exit 1 ;;
esac

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Pictures are written without time stamps or other metadata so that re-running is a no-op in git:
# save_png OUT CONVERT_ARGS...
save_png() { local out="$1"; shift; convert "$@" -strip -define png:compression-level=9 "PNG32:$out"; }
# Opaque pictures with soft gradients get a palette, which keeps them small: save_png8 OUT ARGS...
save_png8() { local out="$1"; shift; convert "$@" -strip -dither FloydSteinberg -colors 200 "PNG8:$out"; }

# Arithmetic with one decimal, for coordinates: m "160 + 10*sin(2*PI*0.25)".
m() { awk -v PI=3.14159265 "BEGIN { printf \"%.1f\", $1 }"; }

# A five-pointed star as a draw primitive: star CX CY OUTER INNER ROTATION_DEGREES.
star() {
  awk -v cx="$1" -v cy="$2" -v R="$3" -v r="$4" -v rot="$5" 'BEGIN {
    pi = atan2(0, -1); s = "polygon"
    for (i = 0; i < 10; i++) {
      a = (rot - 90 + i * 36) * pi / 180; rr = (i % 2 == 0) ? R : r
      s = s sprintf(" %.1f,%.1f", cx + rr * cos(a), cy + rr * sin(a))
    }
    print s }'
}

# A heart as a draw path: heart CX CY SIZE.
heart() {
  awk -v x="$1" -v y="$2" -v s="$3" 'BEGIN {
    printf "path \"M %.1f,%.1f C %.1f,%.1f %.1f,%.1f %.1f,%.1f C %.1f,%.1f %.1f,%.1f %.1f,%.1f Z\"",
      x, y + s, x - 1.6 * s, y - 0.1 * s, x - 0.7 * s, y - 1.3 * s, x, y - 0.45 * s,
      x + 0.7 * s, y - 1.3 * s, x + 1.6 * s, y - 0.1 * s, x, y + s }'
}

# A little flower: flower CX CY PETAL_COLOUR.
flower() {
  local x="$1" y="$2" c="$3"
  F+=(-stroke none -fill "$c"
    -draw "circle $((x - 6)),$y $((x - 6)),$((y + 5))" -draw "circle $((x + 6)),$y $((x + 6)),$((y + 5))"
    -draw "circle $x,$((y - 6)) $x,$((y - 1))" -draw "circle $x,$((y + 6)) $x,$((y + 11))"
    -fill '#fff176' -draw "circle $x,$y $x,$((y + 4))")
}

# A smiling face: face CX CY SPREAD INK [TRANSFORM]. Eyes SPREAD apart, mouth below them;
# TRANSFORM (for example "translate 0,-8") moves the face with the figure it belongs to.
face() {
  local x="$1" y="$2" d="$3" ink="$4" T="${5:-}"
  F+=(-stroke none -fill "$ink"
    -draw "$T circle $(m "$x-$d/2"),$y $(m "$x-$d/2"),$(m "$y+$d/6")"
    -draw "$T circle $(m "$x+$d/2"),$y $(m "$x+$d/2"),$(m "$y+$d/6")"
    -fill '#ffffff' -draw "$T circle $(m "$x-$d/2+2"),$(m "$y-2") $(m "$x-$d/2+2"),$(m "$y-0.5")"
    -draw "$T circle $(m "$x+$d/2+2"),$(m "$y-2") $(m "$x+$d/2+2"),$(m "$y-0.5")"
    -fill none -stroke "$ink" -strokewidth 3
    -draw "$T arc $(m "$x-$d/2"),$(m "$y+$d/8") $(m "$x+$d/2"),$(m "$y+$d*0.7") 25,155"
    -stroke none -fill '#ff8a80cc'
    -draw "$T circle $(m "$x-$d*0.85"),$(m "$y+$d*0.35") $(m "$x-$d*0.85"),$(m "$y+$d*0.5")"
    -draw "$T circle $(m "$x+$d*0.85"),$(m "$y+$d*0.35") $(m "$x+$d*0.85"),$(m "$y+$d*0.5")")
}

# ---------------------------------------------------------------------------------------------
# The rhymes' drawings. Each scene_ART function fills the array F with ImageMagick arguments that
# draw the scene for the animation phase T (0 <= T < 1, the rest pose at 0) on a 320x240 canvas,
# and sets INK, the colour of the title. The bottom band (y >= 168) is covered by the title.

scene_star() {
  local t="$1" i x y s
  INK='#3949ab'
  F=(-size 320x240 gradient:'#1a237e-#7986cb')
  # Small stars twinkle one after another.
  for i in 0 1 2 3 4; do
    x=(34 284 252 62 112); y=(30 36 122 118 20)
    s=$(m "4 + 4*(0.5 + 0.5*cos(2*PI*($t - $i/5)))")
    F+=(-fill '#fff59d' -draw "$(star "${x[$i]}" "${y[$i]}" "$(m "$s*2")" "$s" 0)")
  done
  F+=(-fill '#ffd600' -stroke '#ff8f00' -strokewidth 5
    -draw "$(star 160 90 "$(m "68 + 6*sin(2*PI*$t)")" "$(m "31 + 3*sin(2*PI*$t)")" "$(m "6*sin(2*PI*$t)")")")
  face 160 84 34 '#4e342e'
}

scene_sheep() {
  local t="$1" dy
  INK='#37474f'
  dy=$(m "-16*sin(PI*$t)")
  F=(-size 320x240 gradient:'#81d4fa-#e1f5fe'
    -fill '#ffee58' -stroke '#fbc02d' -strokewidth 3 -draw "circle 280,34 280,56"
    -stroke none -fill '#7cb342' -draw "ellipse 160,240 260,100 0,360"
    -fill '#9ccc65' -draw "ellipse 40,250 120,110 0,360")
  flower 40 158 '#f06292'; flower 282 150 '#ba68c8'
  # The sheep hops: everything of it moves by dy.
  F+=(-fill '#212121'
    -draw "translate 0,$dy roundrectangle 118,118 128,146 4,4"
    -draw "translate 0,$dy roundrectangle 140,120 150,148 4,4"
    -draw "translate 0,$dy roundrectangle 172,120 182,148 4,4"
    -draw "translate 0,$dy roundrectangle 194,118 204,146 4,4"
    -fill '#424242' -stroke '#303030' -strokewidth 2)
  local cx
  for cx in "122,96" "146,80" "174,80" "198,96" "134,112" "160,116" "186,112" "160,92"; do
    F+=(-draw "translate 0,$dy circle $cx ${cx%,*},$(( ${cx#*,} + 20 ))")
  done
  F+=(-stroke none -fill '#212121' -draw "translate 0,$dy ellipse 222,82 22,26 0,360"
    -draw "translate 0,$dy ellipse 200,70 12,6 200,340"
    -draw "translate 0,$dy ellipse 246,70 12,6 200,340"
    -fill '#616161' -draw "translate 0,$dy circle 222,60 222,72")
  face 222 82 18 '#ffffff' "translate 0,$dy"
}

scene_egg() {
  local t="$1" a row y x off
  INK='#c62828'
  a=$(m "9*sin(2*PI*$t)")
  F=(-size 320x240 gradient:'#b3e5fc-#fff9c4'
    -fill '#ffffff' -draw "ellipse 60,40 34,14 0,360" -draw "ellipse 86,34 24,12 0,360"
    -draw "ellipse 262,56 30,12 0,360"
    -fill '#e57373' -draw "rectangle 0,126 320,240" -fill '#ffcdd2')
  for row in 0 1 2; do
    y=$((126 + row * 20))
    F+=(-draw "rectangle 0,$y 320,$((y + 2))")
    off=$(( row % 2 * 20 ))
    for ((x = off; x < 320; x += 40)); do F+=(-draw "rectangle $x,$y $((x + 2)),$((y + 20))"); done
  done
  # The egg rocks on the wall around the point where it sits.
  local R="translate 160,128 rotate $a"
  F+=(-fill '#5d4037' -stroke '#3e2723' -strokewidth 5
    -draw "$R line -14,-4 -20,22" -draw "$R line 14,-4 20,22" -stroke none
    -draw "$R ellipse -22,24 10,6 0,360" -draw "$R ellipse 22,24 10,6 0,360"
    -fill '#fff8e1' -stroke '#8d6e63' -strokewidth 3 -draw "$R ellipse 0,-52 44,56 0,360"
    -stroke none -fill '#3949ab' -draw "$R roundrectangle -43,-50 43,-38 4,4"
    -fill '#ffd600' -draw "$R rectangle -6,-50 6,-38"
    -fill '#4e342e' -draw "$R circle -15,-74 -15,-68" -draw "$R circle 15,-74 15,-68"
    -fill '#ffffff' -draw "$R circle -13,-76 -13,-74" -draw "$R circle 17,-76 17,-74"
    -fill none -stroke '#4e342e' -strokewidth 3 -draw "$R arc -16,-70 16,-54 25,155"
    -stroke none -fill '#ff8a80cc' -draw "$R circle -28,-62 -28,-57" -draw "$R circle 28,-62 28,-57")
}

scene_clock() {
  local t="$1" a my
  INK='#6d4c41'
  a=$(m "22*sin(2*PI*$t)")
  my=$(m "140 - 108*$t")
  F=(-size 320x240 gradient:'#fff3e0-#ffb74d'
    -fill '#a1887f' -draw "rectangle 0,160 320,240"
    -fill '#8d6e63' -stroke '#5d4037' -strokewidth 4 -draw "roundrectangle 116,6 204,166 14,14"
    -draw "polygon 110,166 210,166 200,176 120,176"
    -fill '#ffffff' -draw "circle 160,48 160,80"
    -stroke '#5d4037' -strokewidth 4 -draw "line 160,48 160,26" -draw "line 160,48 176,56"
    -stroke none -fill '#5d4037' -draw "circle 160,48 160,52"
    -fill '#4e342e' -draw "roundrectangle 136,92 184,156 8,8"
    -stroke '#ffca28' -strokewidth 4 -draw "translate 160,96 rotate $a line 0,0 0,40"
    -stroke '#f57f17' -strokewidth 2 -fill '#ffca28' -draw "translate 160,96 rotate $a circle 0,44 0,54")
  # The mouse runs up the side of the clock.
  F+=(-stroke none -fill '#9e9e9e' -draw "ellipse 222,$my 12,16 0,360"
    -draw "circle 222,$(m "$my-18") 222,$(m "$my-8")"
    -fill '#f48fb1' -draw "circle 213,$(m "$my-25") 213,$(m "$my-19")" -draw "circle 231,$(m "$my-25") 231,$(m "$my-19")"
    -fill '#212121' -draw "circle 218,$(m "$my-19") 218,$(m "$my-17")" -draw "circle 226,$(m "$my-19") 226,$(m "$my-17")"
    -fill '#f06292' -draw "circle 222,$(m "$my-13") 222,$(m "$my-11")"
    -fill none -stroke '#9e9e9e' -strokewidth 3
    -draw "path 'M 226,$(m "$my+12") Q 244,$(m "$my+20") 236,$(m "$my+34")'")
}

scene_hill() {
  INK='#2e7d32'
  F=(-size 320x240 gradient:'#81d4fa-#e1f5fe'
    -stroke '#fbc02d' -strokewidth 4
    -draw "line 44,10 44,2" -draw "line 44,70 44,78" -draw "line 14,40 6,40" -draw "line 74,40 82,40"
    -draw "line 23,19 17,13" -draw "line 65,61 71,67" -draw "line 65,19 71,13" -draw "line 23,61 17,67"
    -fill '#ffee58' -draw "circle 44,40 44,62"
    -stroke none -fill '#ffffff' -draw "ellipse 250,36 30,12 0,360" -draw "ellipse 276,30 22,12 0,360"
    -fill '#81c784' -draw "ellipse 280,230 140,110 0,360"
    -fill '#43a047' -draw "ellipse 160,250 170,160 0,360")
  flower 90 150 '#ff7043'; flower 236 146 '#f06292'; flower 128 118 '#ffffff'
  # The pail of water at the top of the hill.
  F+=(-fill none -stroke '#455a64' -strokewidth 4 -draw "arc 138,50 182,98 180,360"
    -stroke '#0d47a1' -strokewidth 3 -fill '#1e88e5' -draw "polygon 136,74 184,74 176,114 144,114"
    -stroke none -fill '#b3e5fc' -draw "ellipse 160,74 23,6 0,360"
    -fill '#90caf9' -draw "rectangle 148,84 156,106")
}

scene_crook() {
  INK='#8e24aa'
  F=(-size 320x240 gradient:'#f8bbd0-#fce4ec'
    -fill '#aed581' -draw "ellipse 160,250 220,100 0,360")
  flower 30 160 '#ba68c8'; flower 296 158 '#ff7043'
  # The shepherd's crook with a bow, and the sheep she is looking for.
  F+=(-fill none -stroke '#8d6e63' -strokewidth 10 -draw "path 'M 90,168 L 90,54 A 26,26 0 1 1 142,54 L 142,66'"
    -stroke none -fill '#ec407a' -draw "polygon 90,84 64,70 64,98" -draw "polygon 90,84 116,70 116,98"
    -fill '#d81b60' -draw "circle 90,84 90,91"
    -fill '#ffffff' -stroke '#bdbdbd' -strokewidth 2)
  local cx
  for cx in "196,104" "218,92" "242,96" "258,112" "236,124" "210,124" "226,108"; do
    F+=(-draw "circle $cx ${cx%,*},$(( ${cx#*,} + 18 ))")
  done
  F+=(-stroke none -fill '#5d4037' -draw "roundrectangle 206,132 214,156 3,3" -draw "roundrectangle 240,132 248,156 3,3"
    -fill '#ffe0b2' -draw "ellipse 184,100 16,20 0,360"
    -fill '#ffccbc' -draw "ellipse 168,88 9,5 0,360")
  face 184 98 14 '#4e342e'
}

scene_boat() {
  local t="$1" dy a x wave1="" wave2=""
  INK='#00838f'
  dy=$(m "6*sin(2*PI*$t)")
  a=$(m "4*sin(2*PI*$t + PI/2)")
  for ((x = 0; x <= 320; x += 10)); do
    wave1+=" $x,$(m "128 + 6*sin(2*PI*($x/80 - $t))")"
    wave2+=" $x,$(m "146 + 6*sin(2*PI*($x/64 + $t))")"
  done
  F=(-size 320x240 gradient:'#b2ebf2-#e0f7fa'
    -fill '#ffee58' -stroke '#fbc02d' -strokewidth 3 -draw "circle 272,38 272,60"
    -stroke none -fill '#ffffff' -draw "ellipse 70,34 30,12 0,360" -draw "ellipse 96,28 22,12 0,360"
    -fill '#29b6f6' -draw "polygon 0,240$wave1 320,240")
  # The boat bobs and tilts on the waves.
  local B
  B="translate 160,$(m "118+$dy") rotate $a"
  F+=(-stroke '#6d4c41' -strokewidth 5 -draw "$B line -70,-40 -30,6" -draw "$B line 70,-40 30,6"
    -stroke none -fill '#ffb74d' -draw "$B circle 0,-34 0,-16"
    -fill '#1e88e5' -draw "$B roundrectangle -18,-18 18,6 6,6"
    -fill '#e53935' -stroke '#b71c1c' -strokewidth 3 -draw "$B polygon -66,-6 66,-6 46,22 -46,22"
    -stroke none -fill '#ffffff' -draw "$B rectangle -58,2 58,8"
    -fill '#4e342e' -draw "$B circle -7,-36 -7,-33" -draw "$B circle 7,-36 7,-33"
    -fill none -stroke '#4e342e' -strokewidth 2 -draw "$B arc -8,-32 8,-22 25,155"
    -stroke none -fill '#0288d1' -draw "polygon 0,240$wave2 320,240")
}

scene_lamb() {
  INK='#ef6c00'
  F=(-size 320x240 gradient:'#c5e1a5-#f1f8e9'
    -fill '#ffee58' -stroke '#fbc02d' -strokewidth 3 -draw "circle 42,36 42,58"
    -stroke none -fill '#8bc34a' -draw "rectangle 0,142 320,240")
  flower 36 154 '#f06292'; flower 84 160 '#ba68c8'; flower 278 156 '#ff7043'
  F+=(-fill '#f5f5f5' -stroke '#bdbdbd' -strokewidth 2)
  local cx
  for cx in "134,100" "156,84" "184,84" "206,100" "146,116" "172,118" "198,116" "170,98"; do
    F+=(-draw "circle $cx ${cx%,*},$(( ${cx#*,} + 20 ))")
  done
  F+=(-stroke none -fill '#8d6e63'
    -draw "roundrectangle 140,126 150,150 4,4" -draw "roundrectangle 192,126 202,150 4,4"
    -fill '#ffe0b2' -draw "ellipse 228,84 20,24 0,360"
    -fill '#ffccbc' -draw "ellipse 208,70 10,5 0,360" -draw "ellipse 250,70 10,5 0,360"
    -fill '#ffffff' -stroke '#bdbdbd' -strokewidth 2 -draw "circle 228,60 228,70"
    -stroke none -fill '#ec407a' -draw "polygon 228,108 214,100 214,116" -draw "polygon 228,108 242,100 242,116"
    -fill '#d81b60' -draw "circle 228,108 228,112")
  face 228 82 16 '#4e342e'
}

scene_moon() {
  local t="$1" cx cy i
  INK='#5e35b1'
  # The cow jumps over the moon from the left and lands on the right.
  cx=$(m "60 + 200*$t")
  cy=$(m "138 - 106*sin(PI*$t)")
  F=(-size 320x240 gradient:'#311b92-#7e57c2')
  for i in "30,30" "290,24" "250,140" "48,132" "120,16" "300,96"; do
    F+=(-fill '#fff9c4' -draw "$(star "${i%,*}" "${i#*,}" 6 2.5 0)")
  done
  F+=(-fill '#ffee58' -stroke '#fbc02d' -strokewidth 3
    -draw "path 'M 176,34 A 52,52 0 1 0 176,138 A 70,70 0 0 1 176,34 Z'"
    -stroke none -fill '#5d4037' -draw "circle 140,74 140,78"
    -fill none -stroke '#5d4037' -strokewidth 3 -draw "arc 128,84 146,100 30,150")
  local C
  C="translate $cx,$cy rotate $(m "-20*cos(PI*$t)")"
  F+=(-stroke none -fill '#ffffff' -stroke '#424242' -strokewidth 2
    -draw "$C roundrectangle -6,8 -1,26 2,2" -draw "$C roundrectangle 12,8 17,26 2,2"
    -draw "$C ellipse 4,0 26,15 0,360"
    -stroke none -fill '#212121' -draw "$C ellipse -6,-4 7,5 0,360" -draw "$C ellipse 14,6 5,4 0,360"
    -fill '#ffffff' -stroke '#424242' -strokewidth 2 -draw "$C ellipse 32,-10 11,10 0,360"
    -stroke none -fill '#f8bbd0' -draw "$C ellipse 38,-4 7,5 0,360"
    -fill '#212121' -draw "$C circle 30,-13 30,-11"
    -fill '#fff176' -draw "$C polygon 24,-18 20,-28 28,-20" -draw "$C polygon 36,-19 40,-29 32,-20")
}

scene_spider() {
  local t="$1" sy i
  INK='#ad1457'
  sy=$(m "128 - 92*$t")
  F=(-size 320x240 gradient:'#b3e5fc-#e1f5fe'
    -fill '#ffee58' -stroke '#fbc02d' -strokewidth 3 -draw "circle 276,36 276,58"
    -stroke none -fill '#90a4ae' -draw "rectangle 0,150 320,240"
    -fill '#b0bec5' -stroke '#78909c' -strokewidth 3
    -draw "rectangle 134,20 186,168" -draw "roundrectangle 124,8 196,30 6,6"
    -stroke none -fill '#81d4fa')
  for i in "60,40" "84,90" "40,120" "236,110" "262,80" "220,150"; do
    F+=(-draw "path 'M ${i%,*},$(( ${i#*,} - 10 )) Q $(( ${i%,*} + 7 )),$(( ${i#*,} + 2 )) ${i%,*},$(( ${i#*,} + 5 )) Q $(( ${i%,*} - 7 )),$(( ${i#*,} + 2 )) ${i%,*},$(( ${i#*,} - 10 )) Z'")
  done
  # The spider climbs up the spout; its legs wave as it goes.
  local S="translate 160,$sy" w
  w=$(m "5*sin(4*PI*$t)")
  F+=(-fill none -stroke '#212121' -strokewidth 4)
  for i in -1 1; do
    F+=(-draw "$S path 'M 0,0 Q $((i * 22)),$(m "-20+$w") $((i * 30)),-4'"
      -draw "$S path 'M 0,2 Q $((i * 26)),$(m "-6-($w)") $((i * 34)),8'"
      -draw "$S path 'M 0,4 Q $((i * 26)),$(m "10+$w") $((i * 32)),22'"
      -draw "$S path 'M 0,6 Q $((i * 20)),$(m "24-($w)") $((i * 24)),34'")
  done
  F+=(-stroke none -fill '#212121' -draw "$S ellipse 0,6 18,16 0,360" -draw "$S circle 0,-16 0,-2"
    -fill '#ffffff' -draw "$S circle -6,-18 -6,-12" -draw "$S circle 6,-18 6,-12"
    -fill '#212121' -draw "$S circle -5,-17 -5,-15" -draw "$S circle 7,-17 7,-15"
    -fill none -stroke '#ffffff' -strokewidth 2 -draw "$S arc -6,-12 6,-6 25,155"
    -stroke none -fill '#f48fb1' -draw "$S circle -11,-10 -11,-8" -draw "$S circle 11,-10 11,-8")
}

# ---------------------------------------------------------------------------------------------
# Thumbnails and frames.

# The title on its white band: title_png TEXT INK OUT. The text is fitted to the band, so long
# names shrink rather than run off the picture; short ones are capped so that all titles look alike.
title_png() {
  local text="${1//\//\\n}" size
  size=$(convert -size 296x60 -font "$FONT" caption:"$text" -format '%[caption:pointsize]' info:)
  [ "${size%.*}" -gt 30 ] && size=30
  convert -size 296x60 -background none -font "$FONT" -pointsize "$size" -fill "$2" \
    -gravity center caption:"$text" \
    \( +clone -alpha extract -morphology Dilate Disk:2 -background '#ffffff' -alpha shape \) \
    +swap -background none -layers merge -gravity center -extent 296x60 "$3"
}

# draw_rhyme ID ART FRAMES TITLE: the thumbnail and, when FRAMES > 0, the frames.
draw_rhyme() {
  local id="$1" art="$2" frames="$3" title="$4" k t
  "scene_$art" 0
  title_png "$title" "$INK" "$WORK/title.png"
  compose() {
    save_png "$1" "${F[@]}" \
      -stroke none -fill '#ffffffe6' -draw "roundrectangle 8,168 312,234 24,24" \
      "$WORK/title.png" -gravity north -geometry +0+171 -composite
  }
  compose "$OUT/thumbnails/$id.png"
  # Frame 0 is the thumbnail's pose, so the animation starts without a jump. The item then loops
  # frames 1 .. n-1, which cover one whole cycle of the motion (T = 1/(n-1) .. 1).
  if [ "$frames" -gt 0 ]; then
    mkdir -p "$OUT/frames/$id"
    for ((k = 0; k < frames; k++)); do
      if [ "$frames" -eq 1 ]; then t=0; else t=$(m "$k/($frames-1)"); fi
      "scene_$art" "$t"
      compose "$(printf '%s/frames/%s/%02d.png' "$OUT" "$id" "$k")"
    done
  fi
}

# ---------------------------------------------------------------------------------------------
# Cards behind the thumbnails. They are white and grey only: the item tints them with its colour
# code, so white becomes the colour and the grey lip a darker shade of it.

draw_cards() {
  mkdir -p "$OUT/thumbnailbg"
  save_png "$OUT/thumbnailbg/Card.png" -size 352x272 xc:none \
    -fill '#c8c8c8' -draw "roundrectangle 0,8 351,271 34,34" \
    -fill '#ffffff' -draw "roundrectangle 0,0 351,261 34,34" \
    -fill '#f0f0f0' -draw "roundrectangle 10,10 341,251 26,26"
  # The cloud card: a scalloped edge of circles around a plain middle.
  local c=() x y
  for ((x = 24; x <= 328; x += 38)); do
    c+=(-draw "circle $x,24 $x,2" -draw "circle $x,238 $x,260")
  done
  for ((y = 62; y <= 200; y += 46)); do
    c+=(-draw "circle 24,$y 2,$y" -draw "circle 328,$y 350,$y")
  done
  save_png "$OUT/thumbnailbg/Cloud.png" -size 352x272 xc:none \
    \( -size 352x272 xc:none -fill '#c8c8c8' "${c[@]}" -draw "rectangle 22,22 330,240" \
       -geometry +0+8 \) -composite \
    -fill '#ffffff' "${c[@]}" -draw "rectangle 22,22 330,240"
}

# ---------------------------------------------------------------------------------------------
# Icons of the media item and sprites of the player: round buttons with a white symbol, large
# enough to hit with a small finger.

# button BG_COLOUR SIZE: the round button body, as the start of a convert command in F.
button() {
  local colour="$1" s="$2" h
  h=$((s / 2))
  F=(-size "${s}x${s}" xc:none
    -fill '#00000030' -draw "circle $h,$((h + 4)) $h,$((s - 3))"
    -fill '#ffffff' -draw "circle $h,$h $h,$((s - 7))"
    -fill "$colour" -draw "circle $h,$h $h,$((s - 15))")
}

draw_icons() {
  mkdir -p "$OUT/icons"
  button '#43a047' 128
  save_png "$OUT/icons/Download.png" "${F[@]}" -fill '#ffffff' \
    -draw "roundrectangle 55,28 73,70 5,5" -draw "polygon 38,62 90,62 64,92" \
    -draw "roundrectangle 34,94 94,104 5,5"
  button '#ff7043' 128
  save_png "$OUT/icons/Play.png" "${F[@]}" -fill '#ffffff' -stroke '#ffffff' -strokewidth 8 \
    -draw "stroke-linejoin round polygon 52,38 52,90 94,64"
  # The download progress: a white ring that the item fills partly and tints.
  save_png "$OUT/icons/ProgressRing.png" -size 128x128 xc:none -fill none -stroke '#ffffff' \
    -strokewidth 16 -draw "circle 64,64 64,10"
  draw_main_screen_icons
}

# The grown-ups' buttons of the main screen: settings (a cog), rate us (a star), quit (the
# power sign).
draw_main_screen_icons() {
  local teeth=() a
  for a in 0 45 90 135; do
    teeth+=(-draw "translate 64,64 rotate $a roundrectangle -9,-40 9,40 4,4")
  done
  button '#7e57c2' 128
  save_png "$OUT/icons/Settings.png" "${F[@]}" -fill '#ffffff' "${teeth[@]}" \
    -draw "circle 64,64 64,36" -fill '#7e57c2' -draw "circle 64,64 64,52"
  button '#ffb300' 128
  save_png "$OUT/icons/RateUs.png" "${F[@]}" -fill '#ffffff' -draw "$(star 64 66 38 16 0)"
  button '#e53935' 128
  save_png "$OUT/icons/Quit.png" "${F[@]}" -fill none -stroke '#ffffff' -strokewidth 10 \
    -draw "arc 36,38 92,94 -50,230" -draw "line 64,28 64,62"
}

draw_player_ui() {
  local d="$OUT/videoplayerui"
  mkdir -p "$d"
  button '#ff7043' 160
  save_png "$d/Play.png" "${F[@]}" -fill '#ffffff' -stroke '#ffffff' -strokewidth 10 \
    -draw "stroke-linejoin round polygon 64,46 64,114 118,80"
  save_png "$d/Pause.png" "${F[@]}" -fill '#ffffff' \
    -draw "roundrectangle 50,44 72,116 8,8" -draw "roundrectangle 88,44 110,116 8,8"
  button '#42a5f5' 160
  save_png "$d/Next.png" "${F[@]}" -fill '#ffffff' -stroke '#ffffff' -strokewidth 8 \
    -draw "stroke-linejoin round polygon 50,50 50,110 96,80" -stroke none \
    -draw "roundrectangle 100,48 116,112 6,6"
  convert "$d/Next.png" -flop -strip "PNG32:$d/Previous.png"
  button '#66bb6a' 160
  save_png "$d/Home.png" "${F[@]}" -fill '#ffffff' -stroke '#ffffff' -strokewidth 6 \
    -draw "stroke-linejoin round polygon 80,38 124,78 36,78" -stroke none \
    -draw "rectangle 48,74 112,120" -fill '#66bb6a' -draw "roundrectangle 70,90 90,120 6,6"
  # The 3-second seek buttons: a curved arrow around a "3". The arrow is flipped for the way
  # back, the number is not.
  button '#ab47bc' 160
  local arrow="$WORK/arrow.png"
  # The arc is a filled band (outer edge out, inner edge back), which draws more cleanly than a
  # thick stroked line.
  convert -size 160x160 xc:none -stroke none -fill '#ffffff' \
    -draw "$(awk 'BEGIN { s = "polygon"; pi = atan2(0, -1)
      # Clockwise from the lower left over the top to the upper right.
      for (d = 120; d <= 330; d += 6) s = s sprintf(" %.1f,%.1f", 80 + 47 * cos(d * pi / 180), 80 + 47 * sin(d * pi / 180))
      for (d = 330; d >= 120; d -= 6) s = s sprintf(" %.1f,%.1f", 80 + 37 * cos(d * pi / 180), 80 + 37 * sin(d * pi / 180))
      print s }')" \
    -draw "$(awk 'BEGIN {
      # Arrow head at the end of the arc (330 degrees), pointing along it.
      a = 330 * atan2(0, -1) / 180; ex = 80 + 42 * cos(a); ey = 80 + 42 * sin(a)
      tx = -sin(a); ty = cos(a); nx = cos(a); ny = sin(a)
      printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f", ex + 16 * tx, ey + 16 * ty,
        ex + 16 * nx - 6 * tx, ey + 16 * ny - 6 * ty, ex - 16 * nx - 6 * tx, ey - 16 * ny - 6 * ty }')" \
    "$arrow"
  for dir in Forward Back; do
    local flip=()
    [ "$dir" = Back ] && flip=(-flop)
    save_png "$d/Seek$dir.png" "${F[@]}" \( "$arrow" "${flip[@]}" \) -composite \
      -font "$FONT" -pointsize 50 -fill '#ffffff' -gravity center -annotate +0+4 3
  done
  save_png "$d/SliderHandle.png" -size 72x72 xc:none \
    -fill '#00000030' -draw "circle 36,39 36,70" -fill '#ffffff' -draw "circle 36,36 36,68" \
    -fill '#ffca28' -draw "circle 36,36 36,62" -fill '#ffffff' -draw "$(star 36 37 16 7 0)"
  # Fill and its background share this picture; the slider tints each, so it is plain white.
  save_png "$d/FillArea.png" -size 32x32 xc:none -fill '#ffffff' -draw "roundrectangle 0,0 31,31 12,12"
  save_png "$d/VideoPlayerBG.png" -size 640x360 xc:none \
    -fill '#ffca28' -draw "roundrectangle 0,0 639,359 28,28" \
    -fill '#12122a' -draw "roundrectangle 10,10 629,349 20,20"
}

# ---------------------------------------------------------------------------------------------
# Full-screen backgrounds: the catalogue's sunny sky and the player's starry night.

draw_backgrounds() {
  mkdir -p "$OUT/backgrounds"
  local clouds=() c
  for c in "180,120" "520,80" "900,140" "1140,70"; do
    local x="${c%,*}" y="${c#*,}"
    clouds+=(-draw "ellipse $x,$y 70,28 0,360" -draw "ellipse $((x + 44)),$((y - 16)) 50,30 0,360"
      -draw "ellipse $((x - 40)),$((y - 8)) 40,22 0,360")
  done
  save_png8 "$OUT/backgrounds/Catalogue.png" -size 1280x720 gradient:'#4fc3f7-#e1f5fe' \
    -fill '#fff176' -stroke '#fdd835' -strokewidth 8 -draw "circle 1120,150 1120,220" \
    -stroke none -fill '#ffffff' "${clouds[@]}" \
    -fill '#9ccc65' -draw "ellipse 300,760 520,200 0,360" \
    -fill '#7cb342' -draw "ellipse 1000,780 560,220 0,360" \
    -fill '#689f38' -draw "ellipse 640,820 760,170 0,360"
  local stars=() i x y
  for ((i = 0; i < 40; i++)); do
    # A fixed scatter (no randomness) keeps the picture the same on every run.
    x=$(( (i * 397 + 61) % 1280 )); y=$(( (i * 211 + 37) % 720 ))
    stars+=(-draw "$(star "$x" "$y" $((6 + i % 4 * 3)) $((3 + i % 4)) $((i * 17 % 72)))")
  done
  save_png8 "$OUT/videoplayerui/VideoPlayerSceneBG.png" -size 1280x720 gradient:'#311b92-#6a1b9a' \
    -fill '#fff59d' "${stars[@]}"
}

# ---------------------------------------------------------------------------------------------
# Sound effects: short, soft synthesised tones. The file name of each is the name of its effect.

RATE=22050
FX=(-r "$RATE" -c 1 -b 16)

# finish NAME [EFFECTS...]: applies the effects to $WORK/fx.wav, with room for their tails (reverb
# rings on), fades the end so nothing clicks, levels it and writes the clip.
finish() {
  local name="$1"; shift
  if [ $# -gt 0 ]; then
    sox -R "$WORK/fx.wav" "$WORK/fx-tail.wav" pad 0 0.3 "$@"
    # A second pass, because the fade's end position is counted from the padded length.
    sox -R "$WORK/fx-tail.wav" "${FX[@]}" "$OUT/AudioClips/$name.wav" fade q 0.002 -0 0.25 gain -n -4
  else
    sox -R "$WORK/fx.wav" "${FX[@]}" "$OUT/AudioClips/$name.wav" gain -n -4
  fi
}

# fx NAME SYNTH_ARGS... [EFFECTS...]: one clip from sox's own synthesiser.
fx() { local name="$1"; shift; sox -R -n "${FX[@]}" "$WORK/fx.wav" "$@"; finish "$name"; }

# fx_tune NAME WAVE BEAT NOTES [EFFECTS...]: a clip of a few notes.
fx_tune() {
  local name="$1" wave="$2" beat="$3" notes="$4"; shift 4
  render_tune "$WORK/fx.wav" "$RATE" "$wave" "$beat" "$notes"
  finish "$name" "$@"
}

draw_sounds() {
  mkdir -p "$OUT/AudioClips"
  fx BUTTON synth 0.09 sine 1046.5 fade q 0.003 0.09 0.07
  fx_tune CLOSE sine 0.09 "G5 C5:1.6"
  fx PLOP synth 0.14 sine 280:900 fade q 0.004 0.14 0.09
  # Right and wrong answers must not be mistaken for each other: a bright rising chime against a
  # low falling "uh-oh".
  fx_tune PASSCORRECT pluck 0.09 "C5 E5 G5 C6:4" reverb 30
  fx_tune PASSINCORRECT triangle 0.22 "E3 C3:1.6" tremolo 9 40 lowpass 1500
  fx MAGICAL synth 0.9 sine 660:1980 synth 0.9 sine mix 1320:3960 tremolo 14 50 fade q 0.05 0.9 0.4
  finish MAGICAL reverb 40
  fx SWOOSHFRONT synth 0.45 pinknoise highpass 400 lowpass 4500 fade t 0.32 0.45 0.12
  sox -R "$OUT/AudioClips/SWOOSHFRONT.wav" "$OUT/AudioClips/SWOOSHBACK.wav" reverse
  fx_tune DOWNLOAD sine 0.08 "G5 C6 E6:1.5" reverb 20
  fx_tune CALLGROWNUPS pluck 0.4 "E5 C5:1.6" reverb 30
  fx_tune WELCOME pluck 0.12 "C5 E5 G5 E5 C6:5" reverb 30
  fx_tune NOINTERNET sine 0.18 "G4 E4 C4:2" tremolo 5 20
  fx_tune MOREAPPS pluck 0.1 "A5 E6:3" reverb 30
}

# The background tune: a gentle music box over a soft low note per bar, 24 s, ending where it
# starts so that the loop is seamless.
draw_music() {
  mkdir -p "$OUT/audioclips"
  render_tune "$WORK/melody.wav" "$RATE" pluck 0.5 \
    "E5 G5 A5 G5 E5 D5 C5:2 D5 E5 G5 E5 D5:2 R:2 E5 G5 A5 C6 A5 G5 E5:2 D5 E5 D5 C5 C5:2 R:2 \
     A4 C5 D5 E5 G5 E5 D5:2 C5 D5 E5 D5 C5:4"
  render_tune "$WORK/bass.wav" "$RATE" sine 2 "C3 C3 F2 G2 C3 A2 F2 C3 A2 C3 G2 C3"
  sox -R -m -v 0.8 "$WORK/melody.wav" -v 0.5 "$WORK/bass.wav" "$WORK/bg.wav" \
    reverb 40 gain -n -4 fade q 0.02 24 0.3 trim 0 24
  sox -R "$WORK/bg.wav" -C 3 "$OUT/audioclips/BG.ogg"
}

# ---------------------------------------------------------------------------------------------
# Screen time's rest screen: two calm pictures (a sleepy sun setting behind the hills, a sleepy
# moon among the stars) and one soft falling chime, in screentime/.

# sleepy_eyes X Y D INK: two closed eyes, D apart, and a small smile, added to F.
sleepy_eyes() {
  local x="$1" y="$2" d="$3" ink="$4"
  F+=(-fill none -stroke "$ink" -strokewidth 5
    -draw "arc $(m "$x-$d*0.75"),$(m "$y-$d*0.2") $(m "$x-$d*0.25"),$(m "$y+$d*0.2") 20,160"
    -draw "arc $(m "$x+$d*0.25"),$(m "$y-$d*0.2") $(m "$x+$d*0.75"),$(m "$y+$d*0.2") 20,160"
    -strokewidth 4 -draw "arc $(m "$x-$d*0.25"),$(m "$y+$d*0.3") $(m "$x+$d*0.25"),$(m "$y+$d*0.6") 30,150")
}

draw_screen_time() {
  mkdir -p "$OUT/screentime"
  F=(-stroke none -fill '#ffffff55' -draw "ellipse 110,80 70,22 0,360" -draw "ellipse 160,70 50,20 0,360"
    -draw "ellipse 450,110 80,24 0,360"
    -fill '#ffb74d' -draw "circle 280,250 280,140")
  sleepy_eyes 280 200 60 '#8d5524'
  F+=(-stroke none -fill '#7986cb' -draw "ellipse 120,380 260,130 0,360"
    -fill '#5c6bc0' -draw "ellipse 450,390 270,140 0,360")
  save_png8 "$OUT/screentime/Rest.png" -size 560x350 gradient:'#7e8fd6-#ffcfb0' "${F[@]}"

  local stars=() i x y
  for i in $(seq 0 13); do
    x=$(( (i * 173 + 29) % 540 + 10 )); y=$(( (i * 97 + 23) % 200 + 10 ))
    stars+=(-draw "$(star "$x" "$y" $((5 + i % 3 * 3)) $((2 + i % 3)) $((i * 23 % 72)))")
  done
  # The crescent is a full moon with a second disc cut out of it, so the sky shows through.
  convert -size 560x350 xc:none -stroke none -fill '#fff3c4' -draw "circle 300,150 300,55" \
    \( -size 560x350 xc:none -fill black -draw "circle 345,125 345,40" \) -compose DstOut -composite \
    "PNG32:$WORK/moon.png"
  F=(-stroke none -fill '#fff59d' "${stars[@]}" "$WORK/moon.png" -compose over -composite)
  sleepy_eyes 255 150 40 '#8d6e63'
  F+=(-stroke none -fill '#303f9f' -draw "ellipse 130,390 260,120 0,360"
    -fill '#283593' -draw "ellipse 440,400 270,130 0,360")
  save_png8 "$OUT/screentime/Night.png" -size 560x350 gradient:'#1f2a6b-#3949ab' "${F[@]}"

  render_tune "$WORK/rest.wav" "$RATE" sine 0.45 "E5 C5 G4:3"
  sox -R "$WORK/rest.wav" "$WORK/rest-tail.wav" pad 0 0.8 reverb 50
  sox -R "$WORK/rest-tail.wav" "${FX[@]}" "$OUT/screentime/Rest.wav" fade q 0.002 -0 0.6 gain -n -10
}

# ---------------------------------------------------------------------------------------------
# The built-in promo list: the resource "promo" (promo.json) and its pictures under promo/,
# named after each app as it is ("promo/Kesto Puzzles_thumbnail"). The links of its pictures
# are placeholders: built-in pictures are loaded as resources.

draw_promo() {
  mkdir -p "$OUT/promo"
  local line name symbol colour badge
  for line in "${PROMO_DEFAULT_APPS[@]}"; do
    IFS='|' read -r name symbol colour badge <<< "$line"
    promo_draw_app "$name" "$symbol" "$colour" "$badge" \
      "$OUT/promo/${name}_thumbnail.png" "$OUT/promo/${name}_image.png"
  done
  promo_catalogue "https://cdn.kesto.example/kesto-rhymes/promo/" "${PROMO_DEFAULT_APPS[@]}" > "$OUT/promo.json"
}

# ---------------------------------------------------------------------------------------------
# The catalogue file, from the rhyme table.

write_catalogue() {
  grep -v -e '^#' -e '^$' "$RHYMES" | jq -R -s '
    split("\n") | map(select(length > 0) | split("|")) | {
      mediaButtonInfo: map({
        mediaDownloadableUrl: .[3],
        mediaName: .[1],
        fileDownloadName: .[0],
        thumbnailPath: ("thumbnails/" + .[0]),
        thumbnailBGPath: ("thumbnailbg/" + .[5]),
        downloadButtonSpritPath: "icons/Download",
        playButtonSprite: "icons/Play",
        colorCodeForThumbBG: .[4],
        mediaAnimationSpritesPath: (if .[6] == "0" then "" else "frames/" + .[0] end)
      }),
      shouldShowSlider: true
    }' > "$OUT/thumbnaildata.json"
}

# ---------------------------------------------------------------------------------------------
# The house ad: one poster for each of our other apps (1000x562) and the data file that lists
# them with their store links, InternalAd/PromoData.json.

# poster OUT TITLE LINE TOP_COLOUR BOTTOM_COLOUR: a title, a line of text, a star and a button.
poster() {
  local out="$1" title="$2" line="$3" top="$4" bottom="$5"
  F=()
  F+=(-stroke none -fill '#ffffff33' -draw "circle 840,120 840,260" -draw "circle 140,470 140,560")
  F+=(-fill '#fff176' -stroke '#f9a825' -strokewidth 6 -draw "$(star 870 320 110 50 10)")
  face 870 320 38 '#5d4037'
  F+=(-stroke none -fill '#ffffff' -draw "roundrectangle 70,400 470,490 40,40")
  save_png "$out" -size 1000x562 gradient:"$top-$bottom" "${F[@]}" \
    -font "$FONT" -fill '#ffffff' -stroke '#00000055' -strokewidth 2 -pointsize 78 -annotate +70+170 "$title" \
    -stroke none -pointsize 36 -annotate +74+250 "$line" \
    -fill "$top" -pointsize 40 -annotate +152+460 "Get it free"
}

draw_house_ads() {
  mkdir -p "$OUT/InternalAd"
  poster "$OUT/InternalAd/KestoColours.png" "Kesto Colours" "Paint the rainbow with your fingers" '#e53935' '#fb8c00'
  poster "$OUT/InternalAd/KestoCounting.png" "Kesto Counting" "Count stars, sheep and balloons" '#1e88e5' '#26c6da'
  poster "$OUT/InternalAd/KestoAnimals.png" "Kesto Animals" "Meet the farm and say hello" '#43a047' '#c0ca33'
  jq -n '{
    promoJsonDatas: [
      { marketUrlPath: "market://details?id=com.kesto.colours", panelSpritePath: "InternalAd/KestoColours" },
      { marketUrlPath: "market://details?id=com.kesto.counting", panelSpritePath: "InternalAd/KestoCounting" },
      { marketUrlPath: "market://details?id=com.kesto.animals", panelSpritePath: "InternalAd/KestoAnimals" }
    ]
  }' > "$OUT/InternalAd/PromoData.json"
}

# ---------------------------------------------------------------------------------------------

# A rhyme line must have all ten fields and a drawing, or the catalogue would point at pictures
# that do not exist.
check_rhyme() {
  local n="$1" id="$2" path="$3" frames="$4" art="$5" fields="$6"
  [ "$fields" -eq 10 ] || { echo "rhymes.txt line $n: expected 10 fields, got $fields" >&2; exit 1; }
  [[ "$id" =~ ^[a-z0-9_]+$ ]] || { echo "rhymes.txt line $n: id '$id' must be [a-z0-9_]" >&2; exit 1; }
  [[ "$path" =~ ^[a-z0-9/_-]+\.(mp4|webm)$ ]] ||
    { echo "rhymes.txt line $n: path '$path' must be relative and end in .mp4 or .webm" >&2; exit 1; }
  [[ "$frames" =~ ^[0-9]+$ ]] || { echo "rhymes.txt line $n: frames must be a number" >&2; exit 1; }
  declare -F "scene_$art" > /dev/null || { echo "rhymes.txt line $n: no drawing '$art'" >&2; exit 1; }
}

main() {
  # This script owns these folders and rebuilds them whole, so a rhyme taken out of the table
  # leaves no pictures behind. Other resources in assets/ are not touched.
  local owned=(thumbnails frames thumbnailbg icons videoplayerui backgrounds AudioClips audioclips InternalAd promo
    screentime)
  local d
  for d in "${owned[@]}"; do rm -rf "${OUT:?}/$d"; done
  mkdir -p "$OUT/thumbnails"

  local n=0 line id name title path frames art
  while IFS= read -r line; do
    n=$((n + 1))
    [[ -z "$line" || "$line" == \#* ]] && continue
    IFS='|' read -r id name title path _ _ frames art _ <<< "$line"
    check_rhyme "$n" "$id" "$path" "$frames" "$art" "$(awk -F'|' '{ print NF }' <<< "$line")"
    echo "drawing $name"
    draw_rhyme "$id" "$art" "$frames" "$title"
  done < "$RHYMES"

  draw_cards
  draw_icons
  draw_player_ui
  draw_backgrounds
  draw_house_ads
  draw_promo
  echo "making sounds"
  draw_sounds
  draw_music
  draw_screen_time
  write_catalogue
  echo "assets/ is $(du -sh "$OUT" | cut -f1)"
}

# shellcheck source=scripts/lib/tune.sh
source "$ROOT/scripts/lib/tune.sh"
# shellcheck source=scripts/lib/promo-art.sh
source "$ROOT/scripts/lib/promo-art.sh"
main
