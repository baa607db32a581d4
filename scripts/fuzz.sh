#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build.
#   fuzz.sh BUILD corpus          every target once over each input of tests/fuzz/corpus/NAME
#   fuzz.sh BUILD run SECONDS     every target for SECONDS; new inputs go to BUILD/corpus/NAME,
#                                 crashes to BUILD/crashes/NAME (copy a keeper into the seeds)
set -euo pipefail

build=$1
mode=$2
seconds=${3:-60}
seeds=tests/fuzz/corpus
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no targets in $build/fuzz" >&2; exit 1; }

for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  [ -d "$seeds/$name" ] || { echo "fuzz.sh: no seed corpus $seeds/$name for $name" >&2; exit 1; }
  case $mode in
    corpus)
      inputs=("$seeds/$name"/*)
      "$target" -runs=0 "${inputs[@]}" > "$build/fuzz/$name.log" 2>&1 ||
        { cat "$build/fuzz/$name.log"; echo "fuzz.sh: $name failed on its seed corpus" >&2; exit 1; }
      echo "fuzz $name: ${#inputs[@]} seeds pass"
      ;;
    run)
      mkdir -p "$build/corpus/$name" "$build/crashes/$name"
      echo "fuzz $name: $seconds s"
      "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" \
        "$build/corpus/$name" "$seeds/$name"
      ;;
    *) echo "fuzz.sh: unknown mode $mode" >&2; exit 2 ;;
  esac
done
