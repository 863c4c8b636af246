#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <functional>

#include "models/address.h"

// The reverse lookup's order of sources: the primary source, tried a second
// time only when its first try fails early, both within one time budget from
// the start; then the fallback, with no limit. The first source that delivers
// within its stage gives the result; a try abandoned at the limit is ignored
// when it completes later. Fails only when the fallback fails, with its error.
class ReverseLookupChain {
public:
    using Attempt = std::function<QCoro::Task<Address>()>;

    static QCoro::Task<Address> run(Attempt primary, Attempt fallback, std::chrono::milliseconds limit);
};
