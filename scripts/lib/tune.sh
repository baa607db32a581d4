# shellcheck shell=bash
# Tunes from note lists, shared by scripts/make-assets.sh and scripts/make-content.sh. Source it;
# it defines functions only.
#
# A note list is a string of tokens NOTE[:BEATS] separated by spaces: NOTE is a note name that sox
# understands (C4, F#5, Bb3) or R for a rest; BEATS defaults to 1 and may be fractional (0.5).

# render_tune OUT RATE WAVE BEAT_SECONDS NOTES: renders the notes one after another, each with a
# soft start and end so that cuts between notes do not click. WAVE is a sox synth type (pluck
# sounds like a music box, sine like a flute).
render_tune() {
  local out="$1" rate="$2" wave="$3" beat="$4" notes="$5"
  local dir token note beats dur i=0
  dir="$(mktemp -d)"
  for token in $notes; do
    note="${token%%:*}"
    beats=1
    [[ "$token" == *:* ]] && beats="${token#*:}"
    dur=$(awk -v b="$beat" -v n="$beats" 'BEGIN { printf "%.4f", b * n }')
    if [ "$note" = "R" ]; then
      sox -R -n -r "$rate" -c 1 -b 16 "$(printf '%s/%04d.wav' "$dir" "$i")" trim 0 "$dur"
    else
      sox -R -n -r "$rate" -c 1 -b 16 "$(printf '%s/%04d.wav' "$dir" "$i")" \
        synth "$dur" "$wave" "$note" fade q 0.008 "$dur" 0.04 gain -6
    fi
    i=$((i + 1))
  done
  sox -R "$dir"/*.wav "$out"
  rm -rf "$dir"
}

# tune_seconds BEAT_SECONDS NOTES: the length of the rendered notes in seconds.
tune_seconds() {
  local beat="$1" notes="$2" token total=0
  for token in $notes; do
    if [[ "$token" == *:* ]]; then total="$total + ${token#*:}"; else total="$total + 1"; fi
  done
  awk "BEGIN { printf \"%.3f\", ($total) * $beat }"
}
