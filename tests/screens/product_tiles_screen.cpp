/*
 * Lays out product cards built from the fixture's products, changed so that their expiry dates
 * cover every stage, in a scrolling column. The cards are still, so the entry needs no ready
 * check.
 */
#include "tests/screens/product_tiles_screen.h"
#include "tests/screens/screen_scroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/product_list_tile.h"
#include "tests/screens/screen_fixture.h"

namespace {

QWidget* makeProductTiles(ScreenFixture& fixture) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // Every expiry stage and a product without a date, counted from today.
    QList<Product> products;
    // Days from today, the last one already past.
    const QList<int> stageDays = {40, 20, 10, 5, -3};
    for (qsizetype i = 0; i < stageDays.size(); ++i) {
        // The index wraps around, so fewer than five products in the fixture are enough; adding
        // the index to the id keeps repeated ones apart.
        Product product = fixture.products()[i % fixture.products().size()];
        product.id += QString::number(i);
        // The extra hour keeps the whole-day count from dropping while the screen is made: 40
        // becomes 40 days and 1 hour, and -3 becomes 2 days and 23 hours ago.
        product.expirationDate = engine::DateTime::now().add(
            engine::DateTime::Microseconds(qint64(stageDays[i]) * 86'400'000'000LL + 3'600'000'000LL));
        products << product;
    }
    Product undated = fixture.products().last();
    undated.id += QStringLiteral("-undated");
    undated.expirationDate.reset();
    products << undated;
    for (qsizetype i = 0; i < products.size(); ++i) {
        ProductListTile::Options options;
        // Without the entrance animation, a card looks the same whenever the picture is taken.
        options.animate = false;
        // The first card is the selected one and the second has the small photo box; the others
        // keep the defaults for both.
        options.selected = i == 0;
        options.smallPhoto = i == 1;
        options.margin = QMargins(4, 4, 4, 8);
        options.onTap = [] {};
        layout->addWidget(new ProductListTile(products[i], options));
    }
    layout->addStretch();

    return screenScroll("product-tiles", content);
}

}  // namespace

ScreenEntry productTilesScreen() {
    ScreenEntry entry;
    entry.name = "product-tiles";
    entry.make = makeProductTiles;
    return entry;
}
