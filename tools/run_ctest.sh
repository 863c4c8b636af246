#!/usr/bin/env bash
# ./tools/run_ctest.sh   run from a build folder: every test, in parallel. On a
#                        failure the failed checks are printed again at the very
#                        end, so a log that keeps only its last lines still
#                        tells what failed and where.
set -uo pipefail
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --parallel "$(nproc)"
status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
    echo "---- the failed checks once more"
    grep -a -E -A6 "^(FAIL!|XPASS|QFATAL|Received signal|==[0-9]+==ERROR|.*runtime error:)" Testing/Temporary/LastTest.log | tail -n 60
fi
exit "$status"
