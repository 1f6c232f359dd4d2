#!/usr/bin/env bash
# What the sanitized clang build (scripts/sanitized-build.sh) does not see:
# the default compiler (GCC on Debian, which links with --as-needed) in
# Release configures, and links and runs test programs that link fmt. Built
# in build-gcc; every case of each program runs in one process.
#
#   scripts/default-compiler-check.sh [test programs...]
#   (test_foundation_crypto test_host_addin_runner test_seal_runner by default)
#   JOBS (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-gcc
programs=("$@")
if ((${#programs[@]} == 0)); then
  programs=(test_foundation_crypto test_host_addin_runner test_seal_runner)
fi

bash scripts/install-deps.sh
source scripts/build-folder.sh
# shellcheck disable=SC2046  # nothing, or --fresh
cmake $(build_folder_fresh "$build" default-compiler) -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWINSIM_BUILD_BENCHMARKS=OFF >/dev/null
build_folder_mark "$build" default-compiler
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${programs[@]}"

export WINSIM_ARTIFACTS=$PWD/$build/artifacts QT_QPA_PLATFORM=offscreen
for program in "${programs[@]}"; do
  echo "== $program"
  "$build/bin/$program" --gtest_brief=1
done
echo "default compiler: ${programs[*]} built and passed"
