#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "models/product.h"

// The products whose name holds the text's characters in order (case
// ignored), best match first; all of them, as they are, for an empty text.
QList<Product> fuzzyMatches(const QList<Product>& products, const QString& text);

// The products page's one page: the store's live product list in the order
// (by name when abc, else newest first), narrowed on the device to the
// latest search text on every new value of either. The whole list is the
// only page: a chunk asked after it, with a cursor, is empty, so the list
// ends there and nothing shows twice.
engine::Stream<QList<Product>> productsPage(bool abc, const engine::Stream<QString>& searchTexts,
                                            const std::optional<Product>& cursor);
