#!/usr/bin/env bash
# ./tools/format_check.sh   fails, naming the files, when a tracked source
#                           differs from what .clang-format makes of it, or
#                           when clang-format itself fails on any file
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: apt-get install clang-format" >&2; exit 2; }

# One run per file, so a failure (an unknown key, a crash) is told apart from
# a file that only drifts: --dry-run alone exits 0 on drift.
report=$(mktemp -d)
trap 'rm -rf "$report"' EXIT
check_one() {
    local file=$1 out=$2/$(printf '%s' "$1" | tr / _)
    if ! clang-format --dry-run "$file" 2>"$out.log"; then
        echo "$file" >"$out.failed"
    elif grep -q 'warning: code should be clang-formatted' "$out.log"; then
        echo "$file" >"$out.drift"
    fi
}
export -f check_one
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 1 -P "$(nproc)" bash -c 'check_one "$2" "$1"' _ "$report"; then
    echo "the format check could not run clang-format" >&2
    exit 2
fi

failed=$(cat "$report"/*.failed 2>/dev/null | sort || true)
drifting=$(cat "$report"/*.drift 2>/dev/null | sort || true)
if [ -n "$failed" ]; then
    first=$(printf '%s\n' "$failed" | head -n 1)
    echo "clang-format failed on $(printf '%s\n' "$failed" | wc -l) files; on $first it said:" >&2
    cat "$report/$(printf '%s' "$first" | tr / _).log" >&2
    exit 2
fi
if [ -n "$drifting" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$drifting" >&2
    exit 1
fi
echo "$(git ls-files '*.cpp' '*.h' | wc -l) files match .clang-format"
