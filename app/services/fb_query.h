#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "models/client.h"

// One page of a live client list: at most `limit` clients in the order of
// `orderBy`, starting right after `last` when there is one.
struct FBQuery {
    int limit = 0;
    // The value of the ordered field for a client; required whenever `last` is
    // set. An invalid QVariant means the client has none.
    std::function<QVariant(const Client&)> cursorOf{};
    // The last client of the previous page; absent for the first page.
    std::optional<Client> last{};
    QString orderBy{};
    bool descending = false;
};
