#!/usr/bin/env bash
# Builds optimised (no sanitizers, the default compiler) in build-bench and
# runs every benchmark program to its end, whatever one of them answers; the
# arguments go to each program (--benchmark_filter=...). Fails, once all have
# run, when a program did not end well, and names it.
#   JOBS (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
bash scripts/install-deps.sh
source scripts/build-folder.sh
# shellcheck disable=SC2046  # nothing, or --fresh
cmake $(build_folder_fresh "$build" bench) -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWINSIM_BUILD_TESTS=OFF >/dev/null
build_folder_mark "$build" bench
cmake --build "$build" -j "${JOBS:-$(nproc)}"
failed=()
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || failed+=("$(basename "$b") (status $?)")
done
if ((${#failed[@]} != 0)); then
  echo "bench: did not end well: ${failed[*]}" >&2
  exit 1
fi
echo "bench: every benchmark program ran to its end"
