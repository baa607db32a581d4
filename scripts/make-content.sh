#!/usr/bin/env bash
# Makes the videos that the content server serves: one per entry of the built-in catalogue
# (assets/thumbnaildata.json), written to OUTDIR at the entry's relative download path, so that
# OUTDIR can be served as the content server's root.
#
#   scripts/make-content.sh OUTDIR
#
# Each video is 12 to 18 s at 640x360: a title card, the rhyme's thumbnail bobbing among moving
# shapes, its tune and its first line spoken. The path's extension picks the codecs: .mp4 is
# H.264 + AAC, .webm is VP9 + Opus.
#
# Quick when there is nothing to do: if every video is there and the stamp in OUTDIR is newer than
# this script, the catalogue and the rhyme table, it does nothing; if only some videos are missing,
# it makes just those.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CATALOGUE="$ROOT/assets/thumbnaildata.json"
RHYMES="$ROOT/scripts/rhymes.txt"
# shellcheck source=scripts/lib/tune.sh
source "$ROOT/scripts/lib/tune.sh"

[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
OUTDIR="$1"
STAMP="$OUTDIR/.content-stamp"
INPUTS=("$ROOT/scripts/make-content.sh" "$CATALOGUE" "$RHYMES" "$ROOT/scripts/lib/tune.sh")

FONT="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
case "$FONT" in
  *DejaVuSans-Bold*) ;;
  *) echo "DejaVu Sans Bold not found (install fonts-dejavu-core)" >&2; exit 1 ;;
esac

RATE=22050
BEAT=0.32

# One line per catalogue entry: path, name, local name, colour code, thumbnail resource path.
mapfile -t ENTRIES < <(jq -r '.mediaButtonInfo[] |
  [.mediaDownloadableUrl, .mediaName, .fileDownloadName, .colorCodeForThumbBG, .thumbnailPath] | @tsv' \
  "$CATALOGUE")
[ ${#ENTRIES[@]} -gt 0 ] || { echo "no entries in $CATALOGUE" >&2; exit 1; }

stamp_fresh() {
  [ -f "$STAMP" ] || return 1
  local f
  for f in "${INPUTS[@]}"; do [ "$STAMP" -nt "$f" ] || return 1; done
}

# rhyme_field ID COLUMN: a field of the rhyme table (columns as documented there), empty when
# the rhyme is not in the table.
rhyme_field() {
  awk -F'|' -v id="$1" -v col="$2" '!/^#/ && $1 == id { print $col; exit }' "$RHYMES"
}

# Sprites that float across every video.
make_sprites() {
  convert -size 72x72 xc:none -fill '#ffeb3b' -stroke '#f9a825' -strokewidth 3 \
    -draw "polygon 36,4 44,26 68,26 49,41 56,65 36,51 16,65 23,41 4,26 28,26" "$WORK/star.png"
  convert -size 72x72 xc:none -fill '#ff80ab' -stroke '#f50057' -strokewidth 3 \
    -draw "path 'M 36,64 C 2,40 8,8 36,22 C 64,8 70,40 36,64 Z'" "$WORK/heart.png"
  convert -size 60x60 xc:none -fill '#ffffff88' -stroke '#ffffff' -strokewidth 3 \
    -draw "circle 30,30 30,4" -fill '#ffffffcc' -stroke none -draw "circle 21,20 21,14" "$WORK/bubble.png"
}

# make_video INDEX PATH NAME ID COLOUR THUMBNAIL
make_video() {
  local index="$1" path="$2" name="$3" id="$4" colour="$5" thumb="$6"
  local dest="$OUTDIR/$path" ext="${path##*.}"
  local title line tune seconds hex v="$WORK/$id"
  mkdir -p "$v" "$(dirname "$dest")"

  title="$(rhyme_field "$id" 3)"; [ -n "$title" ] || title="$name"
  line="$(rhyme_field "$id" 9)"; [ -n "$line" ] || line="$name"
  tune="$(rhyme_field "$id" 10)"; [ -n "$tune" ] || tune="C4 E4 G4 E4 C4:2 R G4 F4 E4 D4 C4:2 R"
  seconds=$((12 + index % 3 * 3))
  # The tint's colour without its alpha, for the backdrop.
  hex="${colour//0x/}"; hex="${hex//#/}"; hex="0x${hex:0:6}"

  # Sound: the tune, repeated to fill the video, with the first line sung out after the title.
  render_tune "$v/tune.wav" "$RATE" pluck "$BEAT" "$tune"
  local reps
  reps=$(awk -v t="$(tune_seconds "$BEAT" "$tune")" -v s="$seconds" 'BEGIN { print int(s / t) + 1 }')
  sox -R "$v/tune.wav" "$v/tune-long.wav" repeat "$reps" trim 0 "$seconds"
  espeak-ng -v en-us+f3 -s 125 -p 65 -w "$v/voice.wav" "$line"
  sox -R "$v/voice.wav" "$v/voice-late.wav" pad 3.2 0
  sox -R -m -v 0.5 "$v/tune-long.wav" -v 1.0 "$v/voice-late.wav" "$v/mix.wav" \
    trim 0 "$seconds" fade q 0.3 "$seconds" 1.2 gain -n -3 rate 44100 channels 2

  # Picture: the title card for 3 s, then the thumbnail with the first line under it. drawtext
  # reads its texts from files, which spares quoting commas and colons in the filter graph.
  local line1="${title%%/*}" line2=""
  [[ "$title" == */* ]] && line2="${title#*/}"
  printf '%s' "$line1" > "$v/title1.txt"
  printf '%s' "$line2" > "$v/title2.txt"
  printf '%s' "$line" > "$v/line.txt"
  local text="fontfile=$FONT:expansion=none:fontcolor=white:bordercolor=0x3a2a6a"
  local y1="(h-text_h)/2" y2
  [ -n "$line2" ] && y1="h/2-text_h-12"
  y2="h/2+12"
  local graph
  graph="[1:v]scale=352:-1[pic];"
  graph+="[0:v][2:v]overlay=x='mod(90*t,W+80)-80':y='40+30*sin(2*t)'[a];"
  graph+="[a][3:v]overlay=x='W-mod(70*t+200,W+80)':y='H-96+18*sin(3*t)'[b];"
  graph+="[b][4:v]overlay=x='W/2-30+250*sin(0.7*t)':y='20+14*cos(2.3*t)'[c];"
  graph+="[c][pic]overlay=x='(W-w)/2':y='(H-h)/2-14+8*sin(2.5*t)':enable='gte(t,3)'[d];"
  graph+="[d]drawtext=$text:textfile=$v/title1.txt:fontsize=60:borderw=6:x=(w-text_w)/2:y=$y1:enable='lt(t,3)',"
  [ -n "$line2" ] &&
    graph+="drawtext=$text:textfile=$v/title2.txt:fontsize=60:borderw=6:x=(w-text_w)/2:y=$y2:enable='lt(t,3)',"
  graph+="drawtext=$text:textfile=$v/line.txt:fontsize=28:borderw=4:x=(w-text_w)/2:y=h-text_h-14:enable='gte(t,3)',"
  graph+="fade=t=in:st=0:d=0.4,fade=t=out:st=$((seconds - 1)):d=1,format=yuv420p[v]"

  local codecs
  case "$ext" in
    mp4) codecs=(-c:v libx264 -preset veryfast -crf 27 -profile:v main
                 -c:a aac -b:a 96k -movflags +faststart -f mp4) ;;
    webm) codecs=(-c:v libvpx-vp9 -deadline good -cpu-used 5 -row-mt 1 -b:v 700k
                  -c:a libopus -b:a 64k -f webm) ;;
    *) echo "$path: only .mp4 and .webm are made" >&2; return 1 ;;
  esac

  local loop=(-loop 1 -framerate 25 -t "$seconds")
  # Written beside the target and renamed, so a cut-short run never leaves a half video in place.
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=$hex:s=640x360:r=25:d=$seconds" \
    "${loop[@]}" -i "$ROOT/assets/$thumb.png" \
    "${loop[@]}" -i "$WORK/star.png" "${loop[@]}" -i "$WORK/heart.png" "${loop[@]}" -i "$WORK/bubble.png" \
    -i "$v/mix.wav" \
    -filter_complex "$graph" -map '[v]' -map 5:a -r 25 -g 50 -t "$seconds" \
    "${codecs[@]}" "$dest.part"
  mv -f "$dest.part" "$dest"
  echo "made $path (${seconds} s)"
}

main() {
  mkdir -p "$OUTDIR"
  local rebuild=1 missing=0 entry path
  stamp_fresh && rebuild=0
  for entry in "${ENTRIES[@]}"; do
    IFS=$'\t' read -r path _ <<< "$entry"
    # The path is appended to the server's base URL and to OUTDIR, so it must stay inside both.
    if [[ ! "$path" =~ ^[A-Za-z0-9_][A-Za-z0-9_./-]*\.(mp4|webm)$ || "$path" == *..* ]]; then
      echo "catalogue path '$path' must be relative and end in .mp4 or .webm" >&2
      exit 1
    fi
    [ -f "$OUTDIR/$path" ] || missing=$((missing + 1))
  done
  if [ "$rebuild" -eq 0 ] && [ "$missing" -eq 0 ]; then
    echo "content in $OUTDIR is up to date"
    return 0
  fi

  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
  make_sprites
  local i=0 name id colour thumb
  for entry in "${ENTRIES[@]}"; do
    IFS=$'\t' read -r path name id colour thumb <<< "$entry"
    if [ "$rebuild" -eq 1 ] || [ ! -f "$OUTDIR/$path" ]; then
      make_video "$i" "$path" "$name" "$id" "$colour" "$thumb"
    fi
    i=$((i + 1))
  done
  touch "$STAMP"
}

main
