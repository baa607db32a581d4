#!/usr/bin/env bash
# Refuses project includes that step around the walls between the libraries. A quoted include is
# looked up beside the including file first, so `#include "../ads/X.h"` or `#include "X.h"` of a
# neighbour would build even where the include path holds no such folder. Every quoted include
# must therefore name a file from the project root: its first folder is a top-level folder of the
# tree and it has no `..` in it. Third-party headers are included with angle brackets.
#
# Usage: scripts/check-includes.sh [ROOT]   (exit 1 and one line per fault when any is found)
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f ')

git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.hpp' '*.cc' |
  xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v folders="$folders" '
    BEGIN { n = split(folders, list, " "); for (i = 1; i <= n; i++) top[list[i]] = 1 }
    {
      match($0, /"[^"]*"/); target = substr($0, RSTART + 1, RLENGTH - 2)
      split($0, where, ":"); first = target; sub(/\/.*/, "", first)
      reason = ""
      if (index(target, "..")) reason = "climbs with .."
      else if (index(target, "/") == 0 || !(first in top)) reason = "does not start with a top-level folder"
      if (reason != "") { printf "%s:%s: include \"%s\" %s\n", where[1], where[2], target, reason; faults++ }
    }
    END {
      if (faults) { printf "check-includes: %d include(s) step around the library walls (docs/ARCHITECTURE.md)\n", faults; exit 1 }
    }' >&2
