#!/usr/bin/env bash
# The built-in catalogue names the demo videos as videos/FILE on the same content address as the
# pack, so a plain start of the app (without --assets) finds them too while kesto-cdn serves the
# pack: they are linked in beside the packed ones (copied where the folders cannot share links).
set -euo pipefail
videos=$1
pack=$2
for f in "$videos"/videos/*; do
  ln -f "$f" "$pack/content/videos/" 2>/dev/null || cp -f "$f" "$pack/content/videos/"
done
