#!/usr/bin/env bash
# Compiles each batched library as one batch, so every file-local name that
# two of its files share shows up now, not when a new file shifts the batches.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
cmake -S . -B build-unity -G Ninja -DTAVOK_UNITY_BATCH=0 -DTAVOK_BENCH=OFF >/dev/null
cmake --build build-unity --target app backend engine_core -- -k 0
