#!/usr/bin/env bash
# ./tools/format_check.sh   fails, naming the files, when a tracked source
#                           differs from what .clang-format makes of it
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: apt-get install clang-format" >&2; exit 2; }
drifting=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: warning:' | cut -d: -f1 | sort -u || true)
if [ -n "$drifting" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$drifting" >&2
    exit 1
fi
