#!/usr/bin/env bash
# g++ 12 mishandles temporaries awaited in a coroutine (a temporary awaiter is
# destroyed twice) and "co_return co_await". The rule: what is awaited is a
# named local, or std::move of one. Prints each line that breaks it.
set -euo pipefail
cd "$(dirname "$0")/.."

awaited_temporary='co_await(?!\s+(std::move\()?[A-Za-z_]\w*\)?\s*[;),])'
returned_await='co_return\s+co_await'
broken=$(git ls-files '*.h' '*.cpp' |
    xargs grep -n -P "$awaited_temporary|$returned_await" |
    grep -v -P '^[^:]+:\d+:\s*//' |
    grep -v -P '//.*co_(await|return)' || true)
if [ -n "$broken" ]; then
    echo "Await a named local (or std::move of one), never a call or a temporary:" >&2
    echo "$broken" >&2
    exit 1
fi
