#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build.
#   fuzz.sh BUILD corpus          every target once over each input of tests/fuzz/corpus/NAME
#   fuzz.sh BUILD run SECONDS     every target for SECONDS; new inputs go to BUILD/corpus/NAME,
#                                 crashes to BUILD/crashes/NAME (copy a keeper into the seeds);
#                                 FUZZ_JOBS (1) targets at once, each with its output in
#                                 BUILD/fuzz/NAME.run.log; the runs of each target are printed
set -euo pipefail

build=$1
mode=$2
seconds=${3:-60}
seeds=tests/fuzz/corpus
jobs=${FUZZ_JOBS:-1}
# Leaks are checked as in the sanitizer pass of the tests: suppressions name only system libraries.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no targets in $build/fuzz" >&2; exit 1; }

# fuzz_one TARGET NAME SECONDS: one timed run; its exit code is the target's.
fuzz_one() {
  local target=$1 name=$2 log="$build/fuzz/$2.run.log" rc=0
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  "$target" -max_total_time="$3" -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" \
    "$build/corpus/$name" "$seeds/$name" >"$log" 2>&1 || rc=$?
  echo "fuzz $name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1) runs, exit code $rc"
  [ "$rc" = 0 ] || { tail -n 40 "$log"; echo "fuzz.sh: $name failed (log: $log)" >&2; }
  return "$rc"
}

failed=0
running=0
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
      if [ "$running" -ge "$jobs" ]; then wait -n || failed=1; running=$(( running - 1 )); fi
      echo "fuzz $name: $seconds s"
      fuzz_one "$target" "$name" "$seconds" &
      running=$(( running + 1 ))
      ;;
    *) echo "fuzz.sh: unknown mode $mode" >&2; exit 2 ;;
  esac
done
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$(( running - 1 )); done
exit "$failed"
