#include "pages/home/storage/product_picker_source.h"

#include "services/search/store_search.h"
#include "services/store_service.h"

engine::Stream<QList<Product>> productPickerChunk(const QString& search, int size,
                                                  const std::optional<Product>& cursor,
                                                  const std::optional<Product>& before) {
    if (search.isEmpty()) return StoreService::productsChank(true, size, cursor, before);
    // The search is the list's only page; bounding it by a later chunk's
    // cursor would drop its last match.
    if (cursor) return engine::Stream<QList<Product>>().startWith({});
    return searchInCurrentStore<Product>(QStringLiteral("products"), QStringLiteral("name"), false, search,
                                         size);
}
