#!/usr/bin/env bash
# The style check: every tracked C++ file is laid out as .clang-format says (any difference
# fails), and the C++ files changed against a base pass .clang-tidy. The base is STYLE_BASE when
# set, else the merge-base with main, else HEAD~1 (a clean clone without main). clang-tidy reads
# the build's compile_commands.json: scripts/check-style.sh [BUILD] (default build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cd "$root"
status=0

mapfile -t files < <(git ls-files '*.cpp' '*.h')
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not laid out as .clang-format says (make format fixes them):"
  printf '  %s\n' "${unformatted[@]}"
  status=1
fi

base=${STYLE_BASE:-}
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD~1)
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure the build first (make build)" >&2
  exit 1
fi
# A changed header is checked through the source file of the same name beside it.
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
sources=()
headers=()
for file in "${changed[@]}"; do
  case "$file" in
    tests/fuzz/*) ;;  # built only in the fuzz configuration
    *.cpp) sources+=("$file") ;;
    *.h)
      headers+=("$file")
      [ -f "${file%.h}.cpp" ] && sources+=("${file%.h}.cpp")
      ;;
  esac
done
if [ ${#sources[@]} -gt 0 ]; then
  mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
  filter='^$'
  if [ ${#headers[@]} -gt 0 ]; then
    filter="($(printf '%s|' "${headers[@]}" | sed 's/[.]/[.]/g; s/|$//'))\$"
  fi
  echo "clang-tidy over ${#sources[@]} changed files against $(git rev-parse --short "$base")"
  printf '%s\n' "${sources[@]}" |
    xargs -P "${JOBS:-$(nproc)}" -n 1 clang-tidy -p "$build" --quiet --header-filter="$filter" || status=1
fi
exit $status
