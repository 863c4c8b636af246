#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "backend/live_listeners.h"
#include "extensions/my_date_time.h"
#include "mixin/stream_list_mixin.h"
#include "models/client.h"
#include "models/client_order_by.h"
#include "models/product.h"
#include "models/product_request.h"
#include "services/search/search_service.h"
#include "services/store_service.h"
#include "tests/app/services/store_service_fixture.h"

using engine::db::WriteKind;
using std::chrono::seconds;

namespace {

constexpr double kRowHeight = 75;  // chunks of 1000 × 1.5 / 75 = 20 rows in a window 1000 high
constexpr int kDocuments = 100;
constexpr int kKeyStep = 10;  // keys 0, 10, 20, ...: room for documents between two

template <class T>
using Source = std::function<engine::Stream<QList<T>>(int size, const std::optional<T>& cursor,
                                                      const std::optional<T>& before)>;

// A paged list page over one source, a row per item showing its id.
template <class T>
class SourcePage : public StreamListMixin<T> {
public:
    explicit SourcePage(Source<T> source) : source(std::move(source)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rows = new QListWidget(this);
        rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        layout->addWidget(rows);
    }

    Source<T> source;
    QListWidget* rows;

    using StreamListMixin<T>::chunkStreams;
    using StreamListMixin<T>::chunkCursors;

    QStringList ids() const {
        QStringList shown;
        for (const T& item : this->formatedList()) shown << item.id;
        return shown;
    }
    // Once the rows are laid out (the view lays them out on a timer).
    bool scrollToEnd() {
        QScrollBar* bar = rows->verticalScrollBar();
        if (!QTest::qWaitFor([&] { return bar->maximum() > bar->value(); })) return false;
        bar->setValue(bar->maximum());
        return true;
    }

protected:
    double tailHeigh() const override { return kRowHeight; }
    engine::Stream<QList<T>> getStream(int size, const std::optional<T>& cursor,
                                       const std::optional<T>& before) override {
        return source(size, cursor, before);
    }
    void build2() override {
        const QStringList shown = ids();
        while (rows->count() > shown.size()) delete rows->takeItem(rows->count() - 1);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (i == rows->count()) (new QListWidgetItem(rows))->setSizeHint(QSize(100, int(kRowHeight)));
            rows->item(int(i))->setText(shown[i]);
        }
    }
};

// The documents of one source: `document(id, key)` makes one that the source
// lists in the order of its key (ascending, or descending when the source
// is), `outsider(id, key)` one of the same collection that it never lists.
struct Documents {
    QString collection;
    std::function<QVariantMap(const QString& id, int key)> document;
    std::function<QVariantMap(const QString& id, int key)> outsider;
    bool descending = false;
};

// One source under test: its documents, and the check run on the source and
// on another query of the same page (another filter or order), which the page
// changes to while a chunk loads.
struct SourceCase {
    Documents documents;
    std::function<void(testing::StoreServiceFixture&, const Documents&)> run;
};

}  // namespace

Q_DECLARE_METATYPE(SourceCase)

namespace {

const engine::DateTime kBase = engine::DateTime::utc(2024, 3, 1);
const QString kStore = QStringLiteral("stores/s1");

// ---- Documents of each kind, placed in the order by their key --------------

QVariantMap clientDocument(const QString& id, int key, const QString& prefix = "Na") {
    return Client{.id = id,
                  .storeID = "s1",
                  .firstName = QStringLiteral("%1dia %2").arg(prefix).arg(key, 4, 10, QChar('0')),
                  .lastName = QStringLiteral("Kaci %1").arg(key, 4, 10, QChar('0')),
                  .phoneNumber = QStringLiteral("+21355%1").arg(key, 7, 10, QChar('0')),
                  .createdAt = kBase.add(seconds(key))}
        .json()
        .toMap();
}

QVariantMap productDocument(const QString& id, int key, const QString& prefix = "Po") {
    return Product{.id = id,
                   .name = QStringLiteral("%1udre %2").arg(prefix).arg(key, 4, 10, QChar('0')),
                   .storeId = "s1",
                   .currency = "DZD",
                   .createdAt = kBase.add(seconds(key))}
        .json()
        .toMap();
}

// A request of a status, dated by its key in the status's date field and in
// its expiry date (days ahead of now, so that it falls in the stage asked).
QVariantMap requestDocument(const QString& id, int key, RequestStatus status, const QString& clientId,
                            int expiryDaysAhead) {
    ProductRequest made;
    made.id = id;
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = clientId;
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = status;
    made.setQuantity(3);
    const engine::DateTime dated = kBase.add(seconds(key));
    made.createdAt = dated;
    made.acceptDate = dated;
    made.doneDate = dated;
    made.refusedDate = dated;
    made.expirationDate = engine::DateTime::now().add(std::chrono::days(expiryDaysAhead)).add(seconds(key));
    return made.json().toMap();
}

// ---- The sources, as the pages ask for them ---------------------------------

Source<Client> clientChunks(ClientOrderBy order, bool descending) {
    return [order, descending](int size, const std::optional<Client>& cursor,
                               const std::optional<Client>& before) {
        return StoreService::clientsChankStream(
            {.limit = size,
             .cursorOf = [order](const Client& client) { return client.json().toMap().value(order.name()); },
             .last = cursor,
             .before = before,
             .orderBy = order.name(),
             .descending = descending});
    };
}

template <class T>
Source<T> searchChunks(const QString& collection, const QString& field, const QString& term, bool descending,
                       std::function<T(const QVariantMap&)> fromJson) {
    return [=](int size, const std::optional<T>& cursor, const std::optional<T>& before) {
        const auto boundOf = [&](const std::optional<T>& item) -> std::optional<ChunkBound> {
            if (!item) return std::nullopt;
            return ChunkBound{item->json().toMap().value(field), item->id};
        };
        FSQuery<T> query{{.term = term, .limit = size, .fromJson = fromJson},
                         SearchService::getCollectionRef(collection),
                         field,
                         descending,
                         {size, boundOf(cursor), boundOf(before)}};
        return SearchService::searchFireStoreStream(query).map([](const SearchResponse<T>& response) {
            QList<T> items;
            for (const auto& result : response.results)
                if (const T* item = std::get_if<0>(&result)) items << *item;
            return items;
        });
    };
}

Source<ProductRequest> requestChunks(RequestStatus status, std::optional<QString> clientId,
                                     std::optional<ExpirationStatus> stage) {
    return [=](int size, const std::optional<ProductRequest>& cursor,
               const std::optional<ProductRequest>& before) {
        return StoreService::requestsChank(clientId, stage, size, cursor, status, before);
    };
}

Source<Product> productChunks(bool abc) {
    return [abc](int size, const std::optional<Product>& cursor, const std::optional<Product>& before) {
        return StoreService::productsChank(abc, size, cursor, before);
    };
}

// ---- The checks ---------------------------------------------------------------

QString documentId(int key) {
    return QStringLiteral("k%1").arg(key, 4, 10, QChar('0'));
}

template <class T>
QStringList idsOf(const QList<T>& items) {
    QStringList ids;
    for (const T& item : items) ids << item.id;
    return ids;
}

// The whole list as the source gives it now, read afresh.
template <class T>
QList<T> wholeList(const Source<T>& source) {
    QList<T> whole;
    bool arrived = false;
    engine::Subscription reading = source(0, std::nullopt, std::nullopt).listen([&](const QList<T>& items) {
        whole = items;
        arrived = true;
    });
    if (!QTest::qWaitFor([&] { return arrived; }, 5000)) qWarning("the whole list never arrived");
    return whole;
}

// The page shows the first items of the whole list, each once, in order.
template <class T>
bool showsAPrefix(const SourcePage<T>& page, const QStringList& whole, qsizetype atLeast) {
    const QStringList shown = page.ids();
    return shown.size() >= atLeast && shown == whole.mid(0, shown.size());
}

// Seeds the documents, loads three chunks, then inserts, deletes and moves
// documents across the chunk borders: the page ends showing the whole list's
// first items, each once and in order. Then a filter change made while a
// chunk loads: the page ends on the other source. Its live queries end with it.
template <class T>
void checkChunkBorders(testing::StoreServiceFixture& fixture, const Documents& documents,
                       const Source<T>& source, const Source<T>& other) {
    QMap<QString, int> keys;
    engine::db::Batch seeding;
    for (int i = 0; i < kDocuments; ++i) {
        const int key = i * kKeyStep;
        keys.insert(documentId(key), key);
        seeding.append({WriteKind::Set, documents.collection + u'/' + documentId(key),
                        documents.document(documentId(key), key)});
        if (i % 10 == 3 && documents.outsider)
            seeding.append({WriteKind::Set, documents.collection + QStringLiteral("/out%1").arg(i),
                            documents.outsider(QStringLiteral("out%1").arg(i), key + 1)});
    }
    fixture.commitOutside(seeding);

    // The source lists exactly those documents, in the order of their keys.
    QStringList expected = keys.keys();
    if (documents.descending) std::reverse(expected.begin(), expected.end());
    QCOMPARE(idsOf(wholeList(source)), expected);

    QObject asking;
    const auto liveQueries = [&] {
        return testing::awaitTask(fixture.backend->backend().run<std::size_t>(
            &asking, [](backend::BackendStores& stores) { return stores.listeners().size(); }));
    };
    const std::size_t queriesBefore = liveQueries();
    auto shownPage = std::make_unique<SourcePage<T>>(source);
    SourcePage<T>& page = *shownPage;
    page.resize(400, 1000);
    page.show();
    QTRY_VERIFY(!page.chunkStreams.empty() && !page.loading);
    for (int scroll = 0; scroll < 6 && page.chunkStreams.size() < 3; ++scroll) {
        QVERIFY(page.scrollToEnd());
        QTRY_VERIFY(!page.loading);
    }
    QVERIFY(page.chunkStreams.size() >= 3);
    QTRY_VERIFY(showsAPrefix(page, expected, 41));
    const qsizetype shownBefore = page.ids().size();

    // The cursors of the second and third chunks, and a document inside the
    // first and one inside the third.
    const QString second = page.chunkCursors[1]->id;
    const QString third = page.chunkCursors[2]->id;
    const QStringList shown = page.ids();
    const QString early = shown[3];
    const QString late = shown[shown.indexOf(third) + 5];
    const int step = documents.descending ? -1 : 1;
    const auto set = [&](const QString& id, int key) {
        return engine::db::Write{WriteKind::Set, documents.collection + u'/' + id,
                                 documents.document(id, key)};
    };
    // Right before and right after each border, one at a time.
    for (const QString& border : {second, third})
        for (int side : {-1, 1})
            fixture.commitOutside({set(QStringLiteral("new-%1-%2").arg(border).arg(side + 1),
                                       keys.value(border) + side * step * 3)});
    // The border documents leave, one moves from the first chunk to just
    // after the third border and one from the third chunk to the very front.
    fixture.commitOutside({{WriteKind::Delete, documents.collection + u'/' + second, {}},
                           {WriteKind::Delete, documents.collection + u'/' + third, {}}});
    fixture.commitOutside({set(early, keys.value(third) + step * 4)});
    fixture.commitOutside({set(late, documents.descending ? kDocuments * kKeyStep + 5 : -5)});

    const QStringList after = idsOf(wholeList(source));
    QCOMPARE(after.size(), kDocuments + 4 - 2);
    QTRY_VERIFY2_WITH_TIMEOUT(showsAPrefix(page, after, shownBefore - 2),
                              qPrintable(page.ids().join(' ') + " | " + after.join(' ')), 10'000);
    QVERIFY(!page.reachedEnd);

    // The other filter, chosen while the next chunk loads.
    QVERIFY(page.scrollToEnd());
    QVERIFY(page.loading);
    page.source = other;
    page.refresh();
    const QStringList otherList = idsOf(wholeList(other));
    QVERIFY(!otherList.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(showsAPrefix(page, otherList, std::min<qsizetype>(otherList.size(), 20)),
                              qPrintable(page.ids().join(' ')), 10'000);
    QTRY_VERIFY(!page.loading);
    QVERIFY(showsAPrefix(page, otherList, std::min<qsizetype>(otherList.size(), 20)));

    // The live queries of every chunk, replaced or not, end with the page.
    QVERIFY(liveQueries() > queriesBefore);
    shownPage.reset();
    QTRY_COMPARE(liveQueries(), queriesBefore);
}

template <class T>
SourceCase sourceCase(Documents documents, Source<T> source, Source<T> other) {
    return {documents, [source, other](testing::StoreServiceFixture& fixture, const Documents& documents) {
                checkChunkBorders<T>(fixture, documents, source, other);
            }};
}

Client readClient(const QVariantMap& data) {
    return Client::fromJson(data);
}

Product readProduct(const QVariantMap& data) {
    return Product::fromJson(data);
}

}  // namespace

// Every paged source the pages use, under a paged list with three chunks
// loaded while documents cross the chunk borders.
class PagedSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void everyDocumentShowsOnceAndInOrder_data() {
        QTest::addColumn<SourceCase>("sourceCase");
        const QString clients = kStore + "/clients";
        const auto clientsIn = [&](bool descending) {
            return Documents{
                clients, [](const QString& id, int key) { return clientDocument(id, key); }, {}, descending};
        };
        for (const ClientOrderBy order : ClientOrderBy::values())
            for (const bool descending : {false, true})
                QTest::addRow("clients by %s%s", qPrintable(order.name()), descending ? ", descending" : "")
                    << sourceCase<Client>(clientsIn(descending), clientChunks(order, descending),
                                          clientChunks(order, !descending));

        const QString requests = kStore + "/requests";
        struct RequestRow {
            const char* name;
            RequestStatus status;
            std::optional<QString> client;
            std::optional<ExpirationStatus> stage;
            int expiryDaysAhead;
        };
        const QList<RequestRow> requestRows{
            {"pending", RequestStatus::pending, {}, {}, 60},
            {"preparing", RequestStatus::preparing, {}, {}, 60},
            {"done of a client", RequestStatus::done, QString("c1"), {}, 60},
            {"refused, stable", RequestStatus::refused, {}, ExpirationStatus::stable, 40},
            {"pending of a client, upcoming", RequestStatus::pending, QString("c1"),
             ExpirationStatus::upcoming, 20},
        };
        for (const RequestRow& row : requestRows) {
            const Documents documents{
                requests,
                [row](const QString& id, int key) {
                    return requestDocument(id, key, row.status, row.client.value_or("c1"),
                                           row.expiryDaysAhead);
                },
                // Another status, or another client when the row has one.
                [row](const QString& id, int key) {
                    return row.client ? requestDocument(id, key, row.status, "c2", row.expiryDaysAhead)
                                      : requestDocument(id, key, RequestStatus::delivering, "c1",
                                                        row.expiryDaysAhead);
                },
                true};
            // The page's other query: all clients, or the other status.
            const auto other = row.client
                                   ? requestChunks(row.status, std::nullopt, row.stage)
                                   : requestChunks(RequestStatus::delivering, std::nullopt, std::nullopt);
            QTest::newRow(qPrintable(QStringLiteral("requests %1").arg(row.name)))
                << sourceCase<ProductRequest>(documents, requestChunks(row.status, row.client, row.stage),
                                              other);
        }

        const QString products = kStore + "/products";
        const auto productsIn = [&](bool descending) {
            return Documents{products,
                             [](const QString& id, int key) { return productDocument(id, key); },
                             {},
                             descending};
        };
        QTest::newRow("products by name (list and picker)")
            << sourceCase<Product>(productsIn(false), productChunks(true), productChunks(false));
        QTest::newRow("products newest first")
            << sourceCase<Product>(productsIn(true), productChunks(false), productChunks(true));

        const auto searchIn = [&](const QString& collection, bool descending, auto make) {
            return Documents{collection, [make](const QString& id, int key) { return make(id, key, "Na"); },
                             [make](const QString& id, int key) { return make(id, key, "Zo"); }, descending};
        };
        const auto client = [](const QString& id, int key, const QString& prefix) {
            return clientDocument(id, key, prefix);
        };
        const auto product = [](const QString& id, int key, const QString& prefix) {
            return productDocument(id, key, prefix);
        };
        for (const bool descending : {false, true})
            QTest::addRow("client search by first name%s", descending ? ", descending" : "")
                << sourceCase<Client>(
                       searchIn(clients, descending, client),
                       searchChunks<Client>(clients, "firstName", "Na", descending, readClient),
                       searchChunks<Client>(clients, "firstName", "Nadia 00", descending, readClient));
        QTest::newRow("client search by phone number") << sourceCase<Client>(
            Documents{clients, [](const QString& id, int key) { return clientDocument(id, key); },
                      [](const QString& id, int key) {
                          QVariantMap document = clientDocument(id, key);
                          document["phoneNumber"] = QStringLiteral("+21366%1").arg(key, 7, 10, QChar('0'));
                          return document;
                      },
                      false},
            searchChunks<Client>(clients, "phoneNumber", "+21355", false, readClient),
            searchChunks<Client>(clients, "phoneNumber", "+2135500005", false, readClient));
        QTest::newRow("product search by name")
            << sourceCase<Product>(searchIn(products, false, product),
                                   searchChunks<Product>(products, "name", "Na", false, readProduct),
                                   searchChunks<Product>(products, "name", "Naudre 002", false, readProduct));
    }
    void everyDocumentShowsOnceAndInOrder() {
        QFETCH(SourceCase, sourceCase);
        testing::StoreServiceFixture fixture;
        QVERIFY(fixture.signInAs("owner"));
        sourceCase.run(fixture, sourceCase.documents);
    }
};

QTEST_MAIN(PagedSourcesTest)
#include "tst_paged_sources.moc"
