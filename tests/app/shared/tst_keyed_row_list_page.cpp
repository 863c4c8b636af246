/*
 * Shows a store query in a keyed row list through the stream list mixin and checks how few widgets
 * change. Snapshots become lists of ClientRow in getStream, and build2 syncs the rows to the
 * combined list from formatedList. The test first changes one document from outside and expects
 * one label update, then scrolls to the end and expects a second chunk below untouched rows.
 * Counters and saved widget pointers on the page provide the evidence.
 */
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "mixin/stream_list_mixin.h"
#include "shared/keyed_row_list.h"
#include "tests/app/mixin/numbered_documents.h"

using engine::db::WriteKind;

namespace {

// A double because tailHeigh returns one; the constructor converts it to int for the list.
constexpr double kRowHeight = 75;

struct ClientRow {
    QString id;
    qint64 n = 0;
    QString name;
    bool operator==(const ClientRow&) const = default;
};

// The store's clients ordered by "n", one label per client in a keyed row list.
class ClientsPage : public StreamListMixin<ClientRow> {
public:
    ClientsPage() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The member has no value before this line, so it must be set before build2 first uses it.
        // The page is the parent and deletes the list.
        rows = new KeyedRowList(int(kRowHeight), this);
        layout->addWidget(rows);
    }

    KeyedRowList* rows;
    int made = 0;
    QStringList updated;

    using StreamListMixin<ClientRow>::chunkStreams;

    // Saved pointers turn null if their row is destroyed, so comparing an old result with a new
    // one fails even when a new widget reuses the old address.
    QList<QPointer<QWidget>> rowWidgets() const {
        QList<QPointer<QWidget>> widgets;
        for (int i = 0; i < rows->count(); ++i) widgets << rows->rowAt(i);
        return widgets;
    }

protected:
    double tailHeigh() const override { return kRowHeight; }

    engine::Stream<QList<ClientRow>> getStream(int size, const std::optional<ClientRow>& cursor,
                                               const std::optional<ClientRow>& before) override {
        return testing::numberedChunk(size, cursor, before)
            .snapshots()
            .map([](const engine::db::QuerySnapshot& snapshot) {
                // Each snapshot yields a full list of its documents, even if only one of them
                // changed. Narrowing that down to single rows is left to the sync in build2.
                QList<ClientRow> clients;
                for (const auto& document : snapshot.documents)
                    clients.append({document.id, document.data->value("n").toLongLong(),
                                    document.data->value("name").toString()});
                return clients;
            });
    }

    void build2() override {
        rows->sync(
            formatedList(), [](const ClientRow& client) { return client.id; },
            [this](const ClientRow& client) {
                ++made;
                return new QLabel(client.name);
            },
            [this](QLabel* label, const ClientRow& client) {
                updated << client.id;
                label->setText(client.name);
            });
    }
};

}  // namespace

class KeyedRowListPageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        QVERIFY(fixture->signInAs("owner"));
    }
    void cleanup() {
        // The page goes first, while the fixture that its data comes from still exists.
        page.reset();
        fixture.reset();
    }

    void aChangedDocumentUpdatesOneRowAndTheEndOfTheListAsksForMore() {
        testing::seedNumbered(*fixture, 100);
        // In a window 1000 pixels high: chunks of 1000 × 1.5 / 75 = 20 clients.
        page = std::make_unique<ClientsPage>();
        // The size is set before the page is shown because the expected chunk of 20 follows from
        // the height of 1000.
        page->resize(400, 1000);
        page->show();
        QTRY_COMPARE(page->rows->count(), 20);
        QTRY_VERIFY(!page->loading);
        const QList<QPointer<QWidget>> first = page->rowWidgets();
        QCOMPARE(page->made, 20);

        // The write holds a new name and leaves n out, so the client should keep its place; the
        // comparison with first below is by position as well as by widget.
        fixture->commitOutside({{WriteKind::Merge, testing::numberedPath(50), {{"name", "Changed"}}}});
        QTRY_COMPARE(page->updated, QStringList{"d0050"});
        QCOMPARE(static_cast<QLabel*>(page->rows->rowFor("d0050"))->text(), QStringLiteral("Changed"));
        QCOMPARE(page->rowWidgets(), first);
        QCOMPARE(page->made, 20);

        // The page finds the list's scroll bar by itself.
        QScrollBar* bar = page->rows->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // Checked without waiting: moving the bar to its end must open the second stream within
        // that same call.
        QCOMPARE(page->chunkStreams.size(), std::size_t(2));
        QTRY_VERIFY(!page->loading);
        // The rows follow on the build after the chunk came in.
        QTRY_VERIFY(page->rows->count() >= 39);
        // The first chunk's last row is the next chunk's cursor: it stays
        // while the chunks change hands, as do the rows before it.
        QTest::qWait(100);
        QCOMPARE(page->rowWidgets().mid(0, 20), first);
        QCOMPARE(page->rows->keys(), idsOf(page->formatedList()));
        // Still the one entry from the outside change, so neither the second chunk nor the
        // rebuilds after it updated a label again.
        QCOMPARE(page->updated, QStringList{"d0050"});
    }

private:
    static QStringList idsOf(const QList<ClientRow>& clients) {
        QStringList ids;
        for (const ClientRow& client : clients) ids << client.id;
        return ids;
    }

    // Declared before the page, so that without cleanup, too, the page would be destroyed first.
    std::unique_ptr<testing::StoreServiceFixture> fixture;
    std::unique_ptr<ClientsPage> page;
};

QTEST_MAIN(KeyedRowListPageTest)
#include "tst_keyed_row_list_page.moc"
