#!/usr/bin/env bash
# Fails when a folder of app/ includes one above it (the order is at the top
# of layer_check.pl). Prints each include that breaks it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git ls-files -z 'app/*.h' 'app/*.cpp' | xargs -0 perl tools/layer_check.pl; then
    echo "A folder of app/ includes one above it: move the code down, or pass what it needs from above." >&2
    exit 1
fi
