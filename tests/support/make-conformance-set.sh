#!/usr/bin/env bash
# Makes the media conformance set: one short file of each kind people bring (rotated phone
# recordings, variable frame rate, non-square pixels, video that starts after its sound, AVI,
# open GOPs, a cut-off download, 10-bit full range, other codecs), each with marks a test can
# read back: every picture carries its own frame number in two grey bands (top: number / 16,
# bottom: number % 16, 16 + 12 * digit in luma), a white square marks the stored picture's top
# left corner, and a 1 kHz beep starts at the moment frame BEEP_FRAME is shown.
#
#   make-conformance-set.sh FOLDER [--large]
#
# --large makes the same kinds longer (60 s) and larger (1280x720), for a run by hand.
# Files that exist already are kept. Prints nothing unless ffmpeg fails.
set -euo pipefail

folder=${1:?usage: make-conformance-set.sh FOLDER [--large]}
size=160x120
seconds=4
if [ "${2:-}" = "--large" ]; then
  size=1280x720
  seconds=60
fi
width=${size%x*}
height=${size#*x}
square=$((width / 8))
mkdir -p "$folder"
cd "$folder"

# The beep starts at 1 s of the content, which is frame 25 at 25 fps.
numbered() {
  local rate=$1
  echo "color=black:size=${size}:rate=${rate}:duration=${seconds},format=yuv420p,geq=lum='if(lt(Y,H/2),16+12*floor(N/16),16+12*mod(N,16))':cb=128:cr=128,drawbox=x=0:y=0:w=${square}:h=${square}:color=white:t=fill"
}
beep="aevalsrc='if(gte(t,1)*lt(t,1.2),0.5*sin(2*PI*1000*t),0)':sample_rate=48000:duration=${seconds}"

make() {
  local name=$1
  shift
  [ -f "$name" ] && return 0
  ffmpeg -hide_banner -nostdin -loglevel error -y "$@" "partial-$name"
  mv "partial-$name" "$name"
}

# H.264 and AAC in MP4, as a phone writes it; the base of the rotated and cut-off files.
make plain.mp4 -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v libx264 -preset veryfast -g 25 -c:a aac -shortest -movflags +faststart
# Rotations only change the display matrix; the pictures are the plain file's.
for turn in 90 180 270; do
  make "rotated-${turn}.mp4" -i plain.mp4 -c copy -metadata:s:v:0 rotate=$turn
done
# A rotated file in a codec the packer has to transcode for both deliveries.
make mpeg4.mp4 -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" -c:v mpeg4 -q:v 3 -c:a aac -shortest
make rotated-mpeg4.mp4 -i mpeg4.mp4 -c copy -metadata:s:v:0 rotate=270
# 30 fps for the first half, then 10 fps: the frame count is no measure of the length.
make vfr.mp4 -f lavfi -i "$(numbered 30),trim=end_frame=$((seconds * 20)),setpts='if(lt(N,${seconds}*15),N/30,${seconds}/2+(N-${seconds}*15)*3/30)/TB'" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=${seconds}" \
  -fps_mode vfr -c:v libx264 -preset veryfast -c:a aac
# Pixels 4:3 wide: stored 4:3, shown 16:9.
make sar.mp4 -f lavfi -i "$(numbered 25),setsar=4/3" -f lavfi -i "$beep" \
  -c:v libx264 -preset veryfast -c:a aac -shortest
make sar.webm -f lavfi -i "$(numbered 25),setsar=4/3" -f lavfi -i "$beep" \
  -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus -shortest
# The picture starts half a second after the sound, in step with it.
make late-video.mp4 -itsoffset 0.5 -f lavfi -i "$(numbered 25)" -f lavfi -i "aevalsrc='if(gte(t,1.5)*lt(t,1.7),0.5*sin(2*PI*1000*t),0)':sample_rate=48000:duration=$((seconds + 1))" \
  -fps_mode passthrough -c:v libx264 -preset veryfast -c:a aac
# MPEG-4 part 2 with B-frames and MP3 in AVI, both streams from 0.
make bframes.avi -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v mpeg4 -bf 2 -q:v 3 -c:a libmp3lame -shortest
# Open GOPs: the pictures just before a key frame refer across it.
make open-gop.mp4 -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v libx264 -preset veryfast -x264-params keyint=50:min-keyint=50:open-gop=1:bframes=3:scenecut=0 -c:a aac -shortest
make hevc.mp4 -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v libx265 -x265-params log-level=error:keyint=50:open-gop=1 -tag:v hvc1 -c:a aac -shortest
# 10-bit, full range: white must stay white.
make full-range-10bit.mp4 -f lavfi -i "color=white:size=${size}:rate=25:duration=${seconds}" \
  -vf scale=out_range=full,format=yuv420p10le -color_range pc -c:v libx265 -x265-params log-level=error -tag:v hvc1
make vp8.webm -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v libvpx -deadline realtime -b:v 1M -c:a libvorbis -shortest
make mjpeg.avi -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v mjpeg -q:v 3 -c:a pcm_s16le -shortest
make av1.mp4 -f lavfi -i "$(numbered 25)" -c:v libaom-av1 -cpu-used 8 -row-mt 1 -b:v 200k
make surround-8k.mp4 -f lavfi -i "$(numbered 25)" -f lavfi -i "$beep" \
  -c:v libx264 -preset veryfast -c:a aac -ac 6 -ar 8000 -shortest
make moov-at-end.mp4 -i plain.mp4 -c copy
make fragmented.mp4 -i plain.mp4 -c copy -movflags frag_keyframe+empty_moov
# A download cut off after 55 %: the index at the front promises the whole length.
if [ ! -f truncated.mp4 ]; then
  bytes=$(stat -c %s plain.mp4)
  head -c $((bytes * 55 / 100)) plain.mp4 > partial-truncated.mp4
  mv partial-truncated.mp4 truncated.mp4
fi
