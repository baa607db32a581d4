#!/usr/bin/env bash
# Installs the build into a staging folder as a package would, moves it elsewhere, validates the
# desktop entry and the AppStream metainfo, and starts the installed program headless. Its
# installed catalogue is cut down to one entry, so the run shows whether it read the installed
# resources rather than the source tree's.
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/stage" >/dev/null
# A relocated copy: the program must find its resources from its own location.
mv "$work/stage" "$work/usr"
root="$work/usr"

for f in bin/kesto-rhymes bin/kesto-cdn bin/kesto-pack share/applications/kesto-rhymes.desktop \
  share/icons/hicolor/256x256/apps/kesto-rhymes.png share/metainfo/org.kesto.rhymes.metainfo.xml \
  share/man/man1/kesto-rhymes.1 share/kesto-rhymes/assets/thumbnaildata.json; do
  [ -e "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$root/share/applications/kesto-rhymes.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.kesto.rhymes.metainfo.xml" >/dev/null
man -l "$root/share/man/man1/kesto-rhymes.1" >/dev/null 2>&1 || groff -man -Tutf8 "$root/share/man/man1/kesto-rhymes.1" >/dev/null

catalogue="$root/share/kesto-rhymes/assets/thumbnaildata.json"
jq '.mediaButtonInfo |= .[:1]' "$catalogue" >"$work/one.json" && mv "$work/one.json" "$catalogue"

"$root/bin/kesto-rhymes" --version | grep -q '^kesto-rhymes '
"$root/bin/kesto-rhymes" --headless --seconds 2 --net off --data-dir "$work/data" --trace "$work/trace.jsonl"
# The catalogue scene loaded, and exactly one item popped in: the installed catalogue's.
grep -q '"ev":"scene".*"name":"Rhyme"' "$work/trace.jsonl" || { echo "the catalogue scene did not load"; exit 1; }
items=$(grep -c '"ev":"anim","clip":"PopIn","path":"Canvas/Catalogue/Content/Item"' "$work/trace.jsonl" || true)
[ "$items" -eq 1 ] || { echo "expected the installed catalogue's one item, saw $items"; exit 1; }
# The installed packer builds on the installed resources when it is given none.
mkdir -p "$work/videos"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x90:rate=25:duration=1 -c:v libx264 "$work/videos/clip.mp4"
"$root/bin/kesto-pack" "$work/videos" "$work/pack" >/dev/null
[ -f "$work/pack/assets/icons/Play.png" ] || { echo "the installed kesto-pack found no base resources"; exit 1; }
echo "installed, validated and started from $root"
