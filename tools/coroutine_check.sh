#!/usr/bin/env bash
# g++ 12 mishandles temporaries awaited in a coroutine (a temporary awaiter is
# destroyed twice) and "co_return co_await". The rule: what is awaited is a
# named local, or std::move of one. Prints each line that breaks it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! broken=$(git ls-files -z '*.h' '*.cpp' | xargs -0 perl tools/awaited_temporaries.pl); then
    echo "the coroutine check could not read the sources" >&2
    exit 2
fi
if [ -n "$broken" ]; then
    echo "Await a named local (or std::move of one), never a call or a temporary:" >&2
    echo "$broken" >&2
    exit 1
fi
