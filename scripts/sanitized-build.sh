#!/usr/bin/env bash
# The one sanitized build behind scripts/test.sh and scripts/fuzz.sh: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, every library also built with
# libFuzzer's coverage, so the test programs and the fuzz targets link the same
# objects and CI compiles the sources once.
#
#   scripts/sanitized-build.sh <build dir> [targets...]   (every target by default)
#   JOBS (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?build dir}
shift
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
source scripts/build-folder.sh

# Line tables only, compressed: the sanitizers' reports keep their file and
# line, and the build stays near 1.5 GB of disk (full debug information once
# filled a CI machine's disk halfway through the tests). lld links the test
# programs in half the time of the default linker.
debug_flags="-O1 -gline-tables-only -gz"
link_flags="-fuse-ld=lld -gz"
# shellcheck disable=SC2046  # nothing, or --fresh
CC=clang CXX=clang++ cmake $(build_folder_fresh "$build_dir" sanitized) -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWINSIM_FUZZ=ON -DWINSIM_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$debug_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$debug_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link_flags" >/dev/null
build_folder_mark "$build_dir" sanitized
cmake --build "$build_dir" -j "$jobs" ${1:+--target "$@"}
