/*
 * Builds the products page's list by combining the store's live products with the search text and
 * ranking the matches by score.
 */
#include "pages/home/storage/product_source.h"

#include <algorithm>

#include "engine/async/combine_latest.h"
#include "services/search/search_algos.h"
#include "services/store_service.h"

QList<Product> fuzzyMatches(const QList<Product>& products, const QString& text) {
    const QString pattern = text.trimmed();
    // A text of spaces alone counts as empty and leaves the order untouched.
    if (pattern.isEmpty()) return products;
    // Holds pointers into the caller's list, which stays unchanged during the call, so products
    // are copied only once sorted. Scores 5, 9, 5 come out as 9, first 5, second 5.
    QList<std::pair<int, const Product*>> scored;
    for (const Product& product : products)
        if (const SeachResulte result = SearchAlgos::fuzzyMatch(pattern, product.name); result.matched)
            scored.append({result.score, &product});
    // Stable, so equal scores keep the list's own order.
    std::ranges::stable_sort(scored, std::greater<>(), [](const auto& entry) { return entry.first; });
    QList<Product> matches;
    matches.reserve(scored.size());
    for (const auto& entry : scored) matches.append(*entry.second);
    return matches;
}

engine::Stream<QList<Product>> productsPage(bool abc, const engine::Stream<QString>& searchTexts,
                                            const std::optional<Product>& cursor) {
    if (cursor) return engine::Stream<QList<Product>>().startWith({});
    return engine::combineLatest(fuzzyMatches, StoreService::productsStream(abc), searchTexts);
}
