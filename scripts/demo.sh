#!/usr/bin/env bash
# The system's main job. Until the seal server client can be shown end to end,
# this builds everything and says honestly what exists.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DWINSIM_BUILD_TESTS=OFF -DWINSIM_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-demo -j "$(nproc)"
echo
echo "Built modules (build-demo/bin):"
ls -1 build-demo/bin
echo
echo "The add-in's common layer is built; the seal-server demo arrives with the Tellwire client."
