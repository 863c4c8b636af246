#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "models/product.h"

// One live chunk of the store's products by name, as a paged list asks for
// it: from the cursor on (included), up to `before` (excluded) or at most
// `size` products. With a search text (trimmed already) every product whose
// name begins with it, as one page: a chunk asked after it, with a cursor,
// is empty, so the list ends there and nothing shows twice.
engine::Stream<QList<Product>> productPickerChunk(const QString& search, int size,
                                                  const std::optional<Product>& cursor,
                                                  const std::optional<Product>& before);
