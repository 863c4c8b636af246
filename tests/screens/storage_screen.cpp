/*
 * Builds the products page inside the home shell, optionally with a search text, and judges when
 * its list has settled. The plain and search screens first put three extra products in the
 * fixture's store and take them out when the screen is destroyed; the empty state adds none.
 * Readiness compares the settled search text, the arrived chunks and the row count, so a list
 * still answering an earlier text does not pass.
 */
#include "tests/screens/storage_screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/home/storage/product_search_field.h"
#include "pages/home/storage/storage_page.h"
#include "shared/list/list_message.h"
#include "tests/backend/writes.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/temporary_backend.h"

namespace {

// Products with long names, many tiers and lots, and expiry dates in
// several stages, in the store while the screen lives.
QList<Product> longNamedProducts() {
    // The expiry is given in days from now, negative for the past: -3 becomes -72 hours. Ids are
    // plain Latin-1, but names go through UTF-8 for the Arabic letters and accents.
    const auto made = [](const char* id, const char* name, int days) {
        const engine::DateTime now = engine::DateTime::now();
        Product product{.id = QString::fromLatin1(id),
                        .name = QString::fromUtf8(name),
                        .storeId = QString::fromLatin1(ScreenFixture::kStoreId),
                        .currency = QStringLiteral("DZD"),
                        .createdAt = engine::DateTime::utc(2025, 6, 1),
                        .isActive = true};
        // The price falls as the quantity rises: 124,000.5 for 10 kg at the first tier, 119,000.5
        // for 60 kg at the sixth. The lots below run from 250 to 1,000.
        for (int tier = 1; tier <= 6; ++tier)
            product.prices << Price{
                .value = 125000.5 - tier * 1000, .quantity = tier * 10, .unit = QStringLiteral("kg")};
        for (int lot = 1; lot <= 4; ++lot)
            product.purchasePrices << Price{.value = 900, .quantity = lot * 250};
        product.expirationDate = now.add(std::chrono::hours(24 * days));
        return product;
    };
    return {made("p-long-ar", "طفاية حريق بودرة متعددة الاستعمالات ذات ضغط دائم سعة خمسين كيلوغراماً", 400),
            made("p-long-fr",
                 "Extincteur à poudre polyvalente ABC à pression permanente sur roues, cinquante kilogrammes",
                 20),
            made("p-expired", "Extincteur CO2 5 kg", -3)};
}

// The products in the store while the screen lives.
QWidget* withProducts(ScreenFixture& fixture, QWidget* screen) {
    // The page is built by the caller before these products are committed. The ids are fixed, so
    // two such screens alive at once share the same documents, and the first one destroyed removes
    // them for both.
    const QString products =
        QStringLiteral("stores/%1/products/").arg(QString::fromLatin1(ScreenFixture::kStoreId));
    engine::db::Batch added;
    engine::db::Batch removed;
    for (const Product& product : longNamedProducts()) {
        added.append(testing::set(products + product.id, product.json().toMap()));
        removed.append(testing::erase(products + product.id));
    }
    fixture.backend().commitPastTheRules(added);
    testing::TemporaryBackend* backend = &fixture.backend();
    // The removal batch is copied into the lambda, but the backend is held by pointer and has to
    // outlive the screen.
    QObject::connect(screen, &QObject::destroyed,
                     [backend, removed] { backend->commitPastTheRules(removed); });
    return screen;
}

// The add button centred in the other half, as the router puts it there
// while no product is open.
QWidget* addPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(StoragePage::floatingButton(), 0, Qt::AlignCenter);
    return pane;
}

StoragePage* storagePage(const QString& search = {}) {
    RouterState state;
    state.pageKey = QStringLiteral("storage");
    auto* page = new StoragePage(state, addPane(), state.pageKey);
    // The text goes in through the line edit as typing would, so the page may need a moment to
    // settle on it; listed() waits for that.
    if (!search.isEmpty()) page->searchField()->lineEdit()->setText(search);
    return page;
}

// The page sits somewhere inside the shell, so it is searched for below the screen; null when
// there is none.
StoragePageState* pageIn(QWidget* screen) {
    return screen->findChild<StoragePageState*>();
}

// The list has come, settled on the search text, and shows all of it.
bool listed(QWidget* screen, const QString& search, int atLeast) {
    // A chunk must have arrived, because an empty list looks the same before loading as after a
    // search without matches. Equal row and total counts mean that nothing is left to fetch.
    StoragePageState* page = pageIn(screen);
    return page && page->searchField()->settledText() == search && page->arrivedChunks() > 0 &&
           !page->loading && page->model().rowCount() == page->count() && page->count() >= atLeast;
}

}  // namespace

ScreenEntry storageScreen() {
    // Seven is more than the three products added here, so the store's own products must be listed
    // too. The search for "ext" needs two, the names that start with "Extincteur", and the empty
    // state accepts zero but also wants its message visible.
    ScreenEntry entry{
        QStringLiteral("storage"),
        [](ScreenFixture& fixture) -> QWidget* { return withProducts(fixture, inHomeShell(storagePage())); },
        [](QWidget* screen) { return listed(screen, {}, 7); }, std::chrono::seconds(15)};
    entry.states = {
        {QStringLiteral("search"),
         [](ScreenFixture& fixture) -> QWidget* {
             return withProducts(fixture, inHomeShell(storagePage(QStringLiteral("ext"))));
         },
         [](QWidget* screen) { return listed(screen, QStringLiteral("ext"), 2); }},
        {QStringLiteral("empty"),
         [](ScreenFixture&) -> QWidget* { return inHomeShell(storagePage(QStringLiteral("Zinedine"))); },
         [](QWidget* screen) {
             return listed(screen, QStringLiteral("Zinedine"), 0) &&
                    pageIn(screen)->emptyMessage()->isVisible();
         }},
    };
    return entry;
}
