#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the sanitized build
# (scripts/sanitized-build.sh) and runs every one of them for the given seconds
# (60 by default), each from the seeds it writes itself plus the corpus kept from earlier runs.
# Prints the executions and the findings per target; fails when any target
# found something (the reproducer lies in <build>/fuzz/artifacts/<target>/).
#
#   scripts/fuzz.sh [seconds]
#   FUZZ_BUILD_DIR (BUILD_DIR, else build-san), FUZZ_PARALLEL (4 targets at a time),
#   FUZZ_ONLY (a regular expression of target names to run)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-${BUILD_DIR:-build-san}}
parallel=${FUZZ_PARALLEL:-4}
only=${FUZZ_ONLY:-.}

# The sanitized build the tests use (scripts/test.sh): in one checkout the
# fuzz targets come from the objects the tests were built from.
bash scripts/sanitized-build.sh "$build_dir" fuzz_targets

# Absolute: each target runs from a folder of its own below it (run_one).
fuzz_dir=$(realpath "$build_dir/fuzz")
mapfile -t targets < <(grep -E "$only" "$fuzz_dir/targets.txt" || true)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no target matches" >&2
  exit 2
fi

# The sanitizer runtime is a shared library here; it is loaded after the C++
# runtime, which libFuzzer's own start-up does not mind.
export ASAN_OPTIONS=${ASAN_OPTIONS:-verify_asan_link_order=0:detect_leaks=1:detect_odr_violation=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

run_one() {
  local target=$1 seconds=$2 fuzz_dir=$3
  local exe=$fuzz_dir/bin/$target
  local seeds=$fuzz_dir/seeds/$target corpus=$fuzz_dir/corpus/$target
  local artifacts=$fuzz_dir/artifacts/$target/ log=$fuzz_dir/logs/$target.log
  rm -rf "$seeds" "$artifacts"
  mkdir -p "$seeds" "$corpus" "$artifacts" "$(dirname "$log")" "$fuzz_dir/work/$target"
  # What a target writes where it runs (the crypto unit's daily log under
  # "logs") goes to the build folder, not to the source tree.
  cd "$fuzz_dir/work/$target"
  # A target built with tests/fuzz/support writes its seeds and stops; any
  # other runs the empty input once (-runs=0) and leaves the folder empty.
  WINSIM_FUZZ_SEEDS=$seeds "$exe" -runs=0 >"$log.seeds" 2>&1 || {
    echo "$target: writing the seeds failed (see $log.seeds)" >"$log"
    printf '%-40s %14s  %s\n' "$target" "-" "seeds failed"
    return 1
  }
  local status=0
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1 || true)
  local found
  found=$(find "$artifacts" -type f | wc -l)
  local verdict="clean"
  if ((status != 0 || found != 0)); then
    verdict="FOUND $(grep -Eo 'ERROR: [A-Za-z]+: [a-z-]+[^ ]*|ERROR: libFuzzer: [a-z-]+|runtime error: .*' "$log" | head -1)"
    verdict="$verdict ($found reproducer(s) in $artifacts, log $log)"
  fi
  printf '%-40s %14s  %s\n' "$target" "${runs:-?}" "$verdict"
  [[ $verdict == clean ]]
}
export -f run_one

printf '%-40s %14s  %s\n' "target" "executions" "findings"
status=0
printf '%s\n' "${targets[@]}" |
  xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$fuzz_dir" || status=$?
if ((status != 0)); then
  echo "fuzz: findings above" >&2
  exit 1
fi
echo "fuzz: every target ran clean for ${seconds}s"
