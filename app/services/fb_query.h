#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "models/client.h"

// One chunk of a live client list in the order of `orderBy`: from `last` on
// (included), up to `before` (excluded) or at most `limit` clients (0: no
// limit). Chunks meet at their cursors (see ChunkBounds).
struct FBQuery {
    int limit = 0;
    // The value of the ordered field for a client; required whenever `last` or
    // `before` is set. An invalid QVariant means the client has none.
    std::function<QVariant(const Client&)> cursorOf{};
    // The last client loaded so far, where this chunk starts; absent for the
    // first chunk.
    std::optional<Client> last{};
    // The first client of the next chunk, where this one ends.
    std::optional<Client> before{};
    QString orderBy{};
    bool descending = false;
};
