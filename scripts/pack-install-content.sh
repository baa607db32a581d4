#!/usr/bin/env bash
# The demo content an installation carries: the demo videos made as `make demo` makes them
# (BUILD/content, skipped when up to date) and packed with the build's kesto-pack into
# BUILD/install-pack (assets/ with the packed catalogue, content/ with the videos). A folder of
# its own, so the files the demo and `make run` add to their pack never reach an installation.
#
#   scripts/pack-install-content.sh BUILD KESTO_PACK
set -euo pipefail

build=$1
packer=$2
root=$(cd "$(dirname "$0")/.." && pwd)
pack="$build/install-pack"

bash "$root/scripts/make-content.sh" "$build/content" >/dev/null
rm -rf "$pack"
"$packer" "$build/content" "$pack" >"$build/install-pack.log" || { cat "$build/install-pack.log" >&2; exit 1; }
