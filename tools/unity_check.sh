#!/usr/bin/env bash
# Checks each batched library as one batch, so every file-local name that
# two of its files share shows up now, not when a new file shifts the batches.
# The compiler only checks the batches (-fsyntax-only): no code is made.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
build=build-unity
cmake -S . -B "$build" -G Ninja -DTAVOK_UNITY_BATCH=0 -DTAVOK_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
# The batches include the moc output of their files.
ninja -C "$build" app_core_autogen app_autogen backend_autogen engine_core_autogen >/dev/null
checks=()
for batch in app/CMakeFiles/app_core.dir app/CMakeFiles/app.dir backend/CMakeFiles/backend.dir engine/CMakeFiles/engine_core.dir; do
    command=$(ninja -C "$build" -t commands -s "$batch/Unity/unity_0_cxx.cxx.o")
    (cd "$build" && eval "$command -fsyntax-only") &
    checks+=($!)
done
failed=0
for check in "${checks[@]}"; do wait "$check" || failed=1; done
[ "$failed" -eq 0 ] || { echo "a library does not compile as one batch: rename the file-local names above" >&2; exit 1; }
echo "app_core, app, backend and engine_core each compile as one batch"
