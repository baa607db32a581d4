#!/usr/bin/env bash
# Runs every test binary of a build once as a whole, beside ctest's one process per test, so that
# a test which passes only in a process of its own (a fixture that leaves something changed for
# the next test) fails here. Binaries run side by side, JOBS at a time.
set -uo pipefail

build=${1:-build}
jobs=${2:-$(nproc)}
logs="$build/test-binaries"
rm -rf "$logs"
mkdir -p "$logs"
export KESTO_BUILD_DIR
KESTO_BUILD_DIR=$(cd "$build" && pwd)

binaries=()
for binary in "$build"/tests/test_*; do
  [ -f "$binary" ] && [ -x "$binary" ] && binaries+=("$binary")
done

run_one() {
  local binary=$1 log="$2/$(basename "$1").log"
  if "$binary" --gtest_brief=1 >"$log" 2>&1; then
    echo "passed as a whole: $(basename "$binary")"
  else
    echo "FAILED as a whole: $(basename "$binary") (log: $log)"
    grep -E '^\[  FAILED  \]' "$log" | sort -u
    return 1
  fi
}
export -f run_one

printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
