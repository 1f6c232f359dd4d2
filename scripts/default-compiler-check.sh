#!/usr/bin/env bash
# What the sanitized clang build (scripts/sanitized-build.sh, linked by lld)
# does not see: the default compiler (GCC on Debian) in Release, linking with
# GNU ld and --as-needed, which read each library once and in order. Builds,
# in build-gcc, test programs that link fmt and test-support archives, and
# runs those that need nothing else built (the host-runner tests start the
# product's own programs, which the full build makes; ctest runs them there).
#
#   scripts/default-compiler-check.sh
#   JOBS (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-gcc
linked=(test_host_addin_runner test_seal_runner)
run=(test_foundation_crypto)

bash scripts/install-deps.sh
source scripts/build-folder.sh
# shellcheck disable=SC2046  # nothing, or --fresh
cmake $(build_folder_fresh "$build" default-compiler) -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWINSIM_BUILD_BENCHMARKS=OFF >/dev/null
build_folder_mark "$build" default-compiler
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${run[@]}" "${linked[@]}"

export WINSIM_ARTIFACTS=$PWD/$build/artifacts QT_QPA_PLATFORM=offscreen
for program in "${run[@]}"; do
  echo "== $program"
  "$build/bin/$program" --gtest_brief=1
done
echo "default compiler: ${linked[*]} ${run[*]} linked; ${run[*]} passed"
