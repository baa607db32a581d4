#!/usr/bin/env bash
# What playing a video costs the whole app: a stored 10 s 720p H.264 + AAC video is tapped on the
# catalogue and played to its end, headless on the real clock and in the window, and the CPU the
# process used from the video's opening to its end is set against `ffmpeg -re -i VIDEO -f null -`
# over the same file, in the same run. Goals: headless at most 0.85 of ffmpeg, the window at most 3
# (decoding plus drawing). Without a display the window run goes under xvfb-run, where GL runs on
# the CPU, so the window draws with SDL's software renderer.
#   bench/playback-cpu.sh [BUILD]
set -euo pipefail

build=${1:-build}
# shellcheck source=bench/lib/app-process.sh
source "$(dirname "$0")/lib/app-process.sh"

video="$work/video.mp4"
ffmpeg -hide_banner -loglevel error -nostdin \
  -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=10" -f lavfi -i "sine=frequency=440:duration=10" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -c:a aac -shortest "$video"

# The first rhyme of the built-in catalogue, stored already, so a tap plays it.
cat >"$work/play.scenario" <<'EOF'
until scene name=Rhyme
wait 2
tap Rhyme/Canvas/Catalogue/Content/Item[0]
until video op=end timeout 60
# Time for the measurement to read the threads' figures before the app goes.
wait 1
quit
EOF

# CPU seconds of the app from the video's opening to its end, then those of the software GPU's
# rasteriser threads (llvmpipe-N) among them: work a graphics card does on a machine with one.
app_cpu() {
  local data="$work/data-$1" trace="$work/trace-$1.jsonl" start end
  shift
  rm -rf "$data"
  mkdir -p "$data/PlayLocalFolder/twinkle_star"
  cp "$video" "$data/PlayLocalFolder/twinkle_star/twinkle_star.mp4"
  : >"$trace"
  "$build/kesto-rhymes" "$@" --data-dir "$data" --net off --script "$work/play.scenario" \
    --trace "$trace" >"$work/app.log" 2>&1 &
  app=$!
  wait_for_line '"op":"prepared"' "$trace" 60 || { cat "$work/app.log" >&2; exit 1; }
  start=$(cpu_ticks "$app")
  gpu_start=$(gpu_ticks "$app")
  wait_for_line '"ev":"video".*"op":"end"' "$trace" 60 || { cat "$work/app.log" >&2; exit 1; }
  end=$(cpu_ticks "$app")
  gpu_end=$(gpu_ticks "$app")
  wait "$app" || true
  app=""
  awk -v t="$((end - start))" -v g="$((gpu_end - gpu_start))" -v hz="$hz" 'BEGIN { printf "%.2f %.2f", t / hz, g / hz }'
}

# Ticks of the software GPU's rasteriser threads (they live as long as the window).
gpu_ticks() {
  local sum=0 task
  for task in /proc/"$1"/task/*; do
    case "$(cat "$task/comm" 2>/dev/null)" in
      llvmpipe-*) sum=$((sum + $(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null || echo 0))) ;;
    esac
  done
  echo "$sum"
}

ffmpeg_cpu() {
  local TIMEFORMAT='%3U %3S' times
  times=$( { time ffmpeg -hide_banner -loglevel error -nostdin -re -i "$video" -f null - >/dev/null 2>&1; } 2>&1 )
  awk -v u="${times% *}" -v s="${times#* }" 'BEGIN { printf "%.2f", u + s }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

reference=$(ffmpeg_cpu)
read -r headless _ <<<"$(app_cpu headless --realtime)"
read -r window gpu <<<"$(app_cpu window)"
own=$(awk -v a="$window" -v b="$gpu" 'BEGIN { printf "%.2f", a - b }')
echo "playback cpu: ffmpeg -re ${reference} s; headless ${headless} s," \
  "ratio $(ratio "$headless" "$reference") (goal <= 0.85); window ${window} s, ratio $(ratio "$window" "$reference") (goal <= 3)," \
  "of which the software GPU's threads ${gpu} s; without them ${own} s, ratio $(ratio "$own" "$reference")"
