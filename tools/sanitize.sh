#!/usr/bin/env bash
# ./tools/sanitize.sh   builds the tests again with AddressSanitizer and
#                       UndefinedBehaviorSanitizer (leaks included) and runs them
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/packages.sh
build=${TAVOK_SANITIZE_BUILD_DIR:-build-sanitize}
# Light optimisation and line tables only: the checks need no more, and the
# build stays short.
cmake -S . -B "$build" -G Ninja -DTAVOK_SANITIZE=ON -DTAVOK_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
cmake --build "$build"

cd "$build"
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/../tools/leak_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$root/tools/run_ctest.sh"
