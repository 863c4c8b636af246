#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>

#include "mixin/stream_list_mixin.h"
#include "tests/app/mixin/numbered_documents.h"

using engine::db::WriteKind;

namespace {

const QString kItems = testing::kNumberedCollection;
constexpr double kRowHeight = 75;

struct Item {
    QString id;
    qint64 n = 0;
};

// A list page over the store's clients ordered by "n", one row per item.
class ItemsPage : public StreamListMixin<Item> {
public:
    ItemsPage() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rows = new QListWidget(this);
        rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        layout->addWidget(rows);
    }

    QListWidget* rows;
    std::vector<int> askedSizes;
    // The page's filter: only the items numbered from this one on.
    std::optional<qint64> from;

    using StreamListMixin<Item>::chunkStreams;
    using StreamListMixin<Item>::chunks;

    // Once the rows are laid out (the view lays them out on a timer).
    bool scrollToEnd() {
        QScrollBar* bar = rows->verticalScrollBar();
        if (!QTest::qWaitFor([&] { return bar->maximum() > bar->value(); })) return false;
        bar->setValue(bar->maximum());
        return true;
    }
    QList<qint64> numbers() const {
        QList<qint64> shown;
        for (const Item& item : formatedList()) shown << item.n;
        return shown;
    }

protected:
    double tailHeigh() const override { return kRowHeight; }

    engine::Stream<QList<Item>> getStream(int size, const std::optional<Item>& cursor,
                                          const std::optional<Item>& before) override {
        if (size > 0) askedSizes.push_back(size);
        DatabaseQuery query = testing::numberedChunk(size, cursor, before);
        if (from) query = query.where("n", engine::db::FilterOp::GreaterOrEqual, *from);
        return query.snapshots().map([](const engine::db::QuerySnapshot& snapshot) {
            QList<Item> items;
            for (const auto& document : snapshot.documents)
                items.append({document.id, document.data->value("n").toLongLong()});
            return items;
        });
    }

    void build2() override {
        const QList<Item> items = formatedList();
        while (rows->count() > items.size()) delete rows->takeItem(rows->count() - 1);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i == rows->count()) {
                auto* row = new QListWidgetItem(rows);
                row->setSizeHint(QSize(100, int(kRowHeight)));
            }
            rows->item(int(i))->setText(QString::number(items[i].n));
        }
    }
};

}  // namespace

class StreamListMixinTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        QVERIFY(fixture->signInAs("owner"));
    }
    void cleanup() {
        page.reset();
        fixture.reset();
    }

    void chunksFollowTheWindowAndOnlyOneLoadsAtATime() {
        testing::seedNumbered(*fixture, 1000);
        openPage();
        QCOMPARE(page->askedSizes, std::vector<int>{20});
        QCOMPARE(page->count(), 20);
        QVERIFY(!page->reachedEnd);

        // Two scrolls near the end before the chunk arrives start one chunk.
        QVERIFY(page->scrollToEnd());
        QVERIFY(page->loading);
        page->rows->verticalScrollBar()->setValue(page->rows->verticalScrollBar()->maximum() - 10);
        QCOMPARE(page->chunkStreams.size(), std::size_t(2));
        QTRY_VERIFY(!page->loading);
        // The second chunk starts at the last item, shown once. (The view may
        // already have asked for a third as the rows came in under the scroll.)
        QVERIFY(page->count() >= 39);
        QCOMPARE(page->numbers().mid(0, 39), expectedNumbers(0, 380));
        QVERIFY(std::ranges::all_of(page->askedSizes, [](int size) { return size == 20; }));
    }

    void aShortFirstChunkEndsThePaging_data() {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("reachedEnd");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("shorter than a chunk") << 5 << true;
        QTest::newRow("exactly a chunk") << 20 << false;
    }
    void aShortFirstChunkEndsThePaging() {
        QFETCH(int, documents);
        QFETCH(bool, reachedEnd);
        testing::seedNumbered(*fixture, documents);
        openPage();
        QCOMPARE(page->reachedEnd, reachedEnd);
        QCOMPARE(page->isEmpty(), documents == 0);
        PageState::dispatchScroll(page->rows, {page->rows, 0, 0});
        if (reachedEnd) {
            QCOMPARE(page->chunkStreams.size(), std::size_t(1));
            return;
        }
        // A full chunk with nothing after it: the next read is empty and ends it.
        QTRY_VERIFY(page->reachedEnd);
        QCOMPARE(page->chunkStreams.size(), std::size_t(2));
        QCOMPARE(page->count(), documents);
    }

    void anErrorStopsThePagingUntilRefresh() {
        testing::seedNumbered(*fixture, 100);
        openPage();
        fixture->backend->device().signOut();
        QTRY_VERIFY(page->error);
        QVERIFY(!page->loading);
        QVERIFY(page->scrollToEnd());
        QCOMPARE(page->chunkStreams.size(), std::size_t(1));

        QTRY_VERIFY(!AuthService::uid());
        QVERIFY(fixture->signInAs("owner"));
        page->refresh();
        QVERIFY(!page->error);
        QVERIFY(page->loading);
        QTRY_VERIFY(!page->loading);
        QVERIFY(!page->error);
        // From the first document on again (the view, still scrolled down,
        // may ask for the next chunk as the rows come back).
        QCOMPARE(page->numbers().mid(0, 20), expectedNumbers(0, 190));
    }

    // A filter changed while a chunk loads starts the list again from the
    // first chunk of the new filter; nothing of the old one comes back.
    void aFilterChangedWhileLoadingEndsOnTheNewFilter() {
        testing::seedNumbered(*fixture, 100);
        openPage();
        QVERIFY(page->scrollToEnd());
        QVERIFY(page->loading);
        page->from = 500;
        page->refresh();
        QCOMPARE(page->chunkStreams.size(), std::size_t(1));
        QTRY_VERIFY(!page->loading);
        // (The view, still scrolled down, may ask for the next chunk.)
        QCOMPARE(page->numbers().mid(0, 20), expectedNumbers(500, 690));
        QTest::qWait(200);
        const QList<qint64> shown = page->numbers();
        QVERIFY2(std::ranges::all_of(shown, [](qint64 n) { return n >= 500; }),
                 qPrintable(QDebug::toString(shown)));
        QCOMPARE(shown, expectedNumbers(500, shown.last()));
    }

    // Documents inserted, moved and deleted while three chunks are loaded:
    // every document up to the last one shown shows, each once, in order.
    void nothingShowsTwiceOrGetsLostWhileDocumentsComeAndGo() {
        testing::seedNumbered(*fixture, 1000);
        openPage();
        // (Rows coming in under the scroll may ask for one chunk more.)
        for (int scroll = 0; scroll < 5 && page->chunkStreams.size() < 3; ++scroll) {
            QVERIFY(page->scrollToEnd());
            QTRY_VERIFY(!page->loading);
        }
        QVERIFY(page->chunkStreams.size() >= 3);
        QTRY_VERIFY(!page->loading);
        const qint64 lastBefore = page->numbers().last();
        QVERIFY(lastBefore >= 570);
        QCOMPARE(page->numbers(), expectedNumbers(0, lastBefore));

        QList<qint64> stored = expectedNumbers(0, 9990);
        engine::db::Batch changes;
        for (qint64 n : {5, 15, 25, 185, 375}) {  // inside the first two chunks and at their borders
            changes.append({WriteKind::Set, kItems + QStringLiteral("/new%1").arg(n), {{"n", n}}});
            stored << n;
        }
        for (qint64 n : {190, 380, 100}) {  // the cursors of the second and third chunks, one inside
            changes.append({WriteKind::Delete, testing::numberedPath(n), {}});
            stored.removeOne(n);
        }
        changes.append(
            {WriteKind::Merge, testing::numberedPath(50), {{"n", 565}}});  // moves into the third chunk
        changes.append({WriteKind::Merge, testing::numberedPath(560), {{"n", 7}}});  // moves into the first
        stored.removeOne(50);
        stored.removeOne(560);
        stored << 565 << 7;
        std::ranges::sort(stored);
        fixture->commitOutside(changes);

        // Every stored document up to the last one shown, none twice.
        const auto prefixShown = [&] {
            const QList<qint64> shown = page->numbers();
            if (shown.isEmpty() || shown.last() < lastBefore) return false;
            QList<qint64> expected;
            for (qint64 n : stored)
                if (n <= shown.last()) expected << n;
            return shown == expected;
        };
        QTRY_VERIFY2(prefixShown(), qPrintable(QDebug::toString(page->numbers())));
        QVERIFY(!page->reachedEnd);
    }

private:
    static QList<qint64> expectedNumbers(qint64 first, qint64 last) {
        QList<qint64> numbers;
        for (qint64 n = first; n <= last; n += 10) numbers << n;
        return numbers;
    }

    // In a window 1000 pixels high: chunks of 1000 × 1.5 / 75 = 20 items.
    void openPage() {
        page = std::make_unique<ItemsPage>();
        page->resize(400, 1000);
        page->show();
        QTRY_VERIFY(!page->chunks.empty());
        QTRY_VERIFY(!page->loading);
    }

    std::unique_ptr<testing::StoreServiceFixture> fixture;
    std::unique_ptr<ItemsPage> page;
};

QTEST_MAIN(StreamListMixinTest)
#include "tst_stream_list_mixin.moc"
