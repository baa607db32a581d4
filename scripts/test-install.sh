#!/usr/bin/env bash
# Installs the build into a staging folder as a package would, moves it elsewhere, validates the
# desktop entry and the AppStream metainfo, and starts the installed program headless: first on
# its installed content as it comes (one video downloaded from the installed content folder and
# played), then with its installed catalogue cut down to one entry, so the run shows whether it
# read the installed resources rather than the source tree's.
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# As a package builds it: the programs stripped of their symbols.
cmake --install "$build" --prefix "$work/stage" --strip >/dev/null
# A relocated copy: the program must find its resources from its own location.
mv "$work/stage" "$work/usr"
root="$work/usr"

for f in bin/kesto-rhymes bin/kesto-cdn bin/kesto-pack share/applications/kesto-rhymes.desktop \
  share/icons/hicolor/256x256/apps/kesto-rhymes.png share/metainfo/org.kesto.rhymes.metainfo.xml \
  share/man/man1/kesto-rhymes.1 share/man/man1/kesto-cdn.1 share/man/man1/kesto-pack.1 \
  share/kesto-rhymes/assets/thumbnaildata.json share/kesto-rhymes/content/videos; do
  [ -e "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
for program in kesto-rhymes kesto-cdn kesto-pack; do
  ! readelf -S "$root/bin/$program" | grep -q '\.symtab' || { echo "bin/$program is not stripped"; exit 1; }
done
desktop-file-validate "$root/share/applications/kesto-rhymes.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.kesto.rhymes.metainfo.xml" >/dev/null
# The menu and the software centre file the app in the same place, and its ads are declared.
entry_categories=$(sed -n 's/^Categories=//p' "$root/share/applications/kesto-rhymes.desktop" | tr ';' '\n' | sed '/^$/d' | sort)
info_categories=$(sed -n 's/.*<category>\(.*\)<\/category>.*/\1/p' "$root/share/metainfo/org.kesto.rhymes.metainfo.xml" | sort)
[ "$entry_categories" = "$info_categories" ] || { echo "desktop entry and metainfo disagree on categories"; exit 1; }
grep -q 'id="money-advertising">[a-z]' "$root/share/metainfo/org.kesto.rhymes.metainfo.xml" \
  || { echo "the content rating does not declare the ads"; exit 1; }
# Every man page renders without a warning and names every option its program's --help lists.
for page in kesto-rhymes kesto-cdn kesto-pack; do
  manual="$root/share/man/man1/$page.1"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
  for option in $("$root/bin/$page" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$manual" || { echo "$page.1 does not describe $option"; exit 1; }
  done
done

# Out of the box: the first video of the installed catalogue downloads from the installed
# content folder and plays, with no content server anywhere.
first=$(jq -r '.mediaButtonInfo[0].fileDownloadName' "$root/share/kesto-rhymes/assets/thumbnaildata.json")
first_url=$(jq -r '.mediaButtonInfo[0].mediaDownloadableUrl' "$root/share/kesto-rhymes/assets/thumbnaildata.json")
cat >"$work/play.scenario" <<SCENARIO
until scene name=Rhyme
wait 1
tap Rhyme/Canvas/Catalogue/Content/Item[0]
until download op=success timeout 30
until file op=write path=PlayLocalFolder/$first/$first.${first_url##*.} timeout 30
tap Rhyme/Canvas/Catalogue/Content/Item[0]
until video op=prepared timeout 10
wait 2
SCENARIO
XDG_CONFIG_HOME="$work/config" "$root/bin/kesto-rhymes" --headless --net on --data-dir "$work/played" \
  --script "$work/play.scenario" --trace "$work/played.jsonl"
grep -q '"ev":"download".*"op":"success".*"url":"file://' "$work/played.jsonl" \
  || grep -q '"ev":"download".*"url":"file://.*"op":"success"' "$work/played.jsonl" \
  || { echo "the installed app did not download from its installed content"; exit 1; }
grep -q '"ev":"video".*"op":"play"' "$work/played.jsonl" || { echo "the downloaded video did not play"; exit 1; }

catalogue="$root/share/kesto-rhymes/assets/thumbnaildata.json"
jq '.mediaButtonInfo |= .[:1]' "$catalogue" >"$work/one.json" && mv "$work/one.json" "$catalogue"

"$root/bin/kesto-rhymes" --version | grep -q '^kesto-rhymes '
XDG_CONFIG_HOME="$work/config" "$root/bin/kesto-rhymes" --headless --seconds 2 --net off --data-dir "$work/data" --trace "$work/trace.jsonl"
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
