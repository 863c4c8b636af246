#!/usr/bin/env bash
# Runs one Qt Test program for CTest:   run_qt_test.sh NAME PROGRAM [ARGUMENT...]
# Qt Test exits 0 when some test functions skipped: a program that passed but
# skipped ends here with 77, which CTest shows as skipped. In CI (CI set) a
# skip fails the test unless tests/allowed_skips.txt names it with its reason.
set -uo pipefail
name=$1
shift
allowed="$(dirname "$0")/allowed_skips.txt"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"

# "SKIP   : Class::function(data tag) reason" -> Class::function
skipped=$(sed -n -E 's/^SKIP   : ([A-Za-z_0-9:]+)\(.*$/\1/p' "$log" | sort -u)
[ -n "$skipped" ] || exit 0
if [ -n "${CI:-}" ]; then
    unlisted=""
    for function in $skipped; do
        # A listed skip gives the test, the function and a reason.
        grep -q -E "^$name[[:space:]]+$function[[:space:]]+[^[:space:]#]" "$allowed" ||
            unlisted+="$function "
    done
    if [ -n "$unlisted" ]; then
        echo "$name skipped $unlisted: in CI a skip fails unless $allowed lists it with its reason"
        exit 1
    fi
fi
exit 77
