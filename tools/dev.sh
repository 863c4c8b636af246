#!/usr/bin/env bash
# ./tools/dev.sh run [arguments]  installs what is missing, builds, starts the app
# ./tools/dev.sh test             installs what is missing, builds, runs every test
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

command=${1:-}
case "$command" in
    run | test) shift ;;
    *)
        echo "usage: $0 run [arguments] | test" >&2
        exit 2
        ;;
esac

bash tools/packages.sh
if [ "$command" = test ]; then
    ./tools/coroutine_check.sh
    ./tools/layer_check.sh
fi
build=${TAVOK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build"

if [ "$command" = run ]; then
    exec "$build/tavok" "$@"
fi
cd "$build"
"$root/tools/run_ctest.sh"
