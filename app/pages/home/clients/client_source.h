#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "models/client.h"
#include "models/client_order_by.h"

// One live chunk of a client list, as a paged list asks for it: from the
// cursor on (included), up to `before` (excluded) or at most `size` clients.
// Without a search text that is a chunk of the store's clients in the order;
// with one (trimmed and formatted already) every client whose ordered field
// begins with it, as one page: a chunk asked after it, with a cursor, is
// empty, so the list ends there and nothing shows twice.
engine::Stream<QList<Client>> clientChunk(ClientOrderBy order, bool descending, const QString& search,
                                          int size, const std::optional<Client>& cursor,
                                          const std::optional<Client>& before);

// A client's value of the ordered field, as the database compares it.
QVariant clientCursorValue(ClientOrderBy order, const Client& client);
