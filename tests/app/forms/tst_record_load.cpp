#include <QtTest>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/async/stream_controller.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"
#include "shared/forms/record_load.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A record equal to another of the same id, as the app's models are.
struct Record {
    QString id;
    QString name;
    QString note;

    bool operator==(const Record& other) const { return id == other.id; }
};

using Read = engine::Completer<std::optional<Record>>;

// Runs the UI loop until what was queued so far has run: a read completed
// before resumes its obtain before this returns.
bool flushUiLoop() {
    auto flushed = std::make_shared<bool>(false);
    engine::postToUiLoop([flushed] { *flushed = true; });
    return QTest::qWaitFor([&] { return *flushed; });
}

// An editor page reduced to what the load drives: the record it shows and
// what it was asked to show. Each read waits until the test completes it.
class Page : public QWidget {
public:
    explicit Page(bool followsDeletion = false)
        : load({.page = this,
                .holder = [this] { return holder; },
                .drop = [this] { drop(); },
                .loading = {},
                .show = [this](const Record& record) { show(record); },
                .changed = [] {},
                .followsDeletion = followsDeletion}) {}
    ~Page() override { drop(); }

    void obtain(const QString& id, std::optional<Record> known = std::nullopt) {
        reads[id] = Read();
        engine::detach(load.obtain({
            .known = std::move(known),
            .id = id,
            .read = [read = reads[id]](const QString&) { return read.future(); },
            .create = [](QString newId) -> QCoro::Task<Record> {
                co_return Record{newId, u"new"_s, {}};
            },
        }));
    }

    QMap<QString, Read> reads;
    RecordHolder<Record>* holder = nullptr;
    RecordLoad<Record> load;
    // "id:name" of each record shown; kept by the test past the page.
    std::shared_ptr<QStringList> shown = std::make_shared<QStringList>();

private:
    void drop() {
        delete holder;
        holder = nullptr;
    }
    void show(const Record& record) {
        *shown << record.id + u":"_s + record.name;
        holder = new RecordHolder<Record>(record, {RecordField<Record>::of(u"Name"_s, &Record::name)});
    }
};

std::exception_ptr refusal() {
    return std::make_exception_ptr(
        engine::db::DatabaseError(engine::db::ErrorCode::PermissionDenied, u"denied"_s));
}

}  // namespace

class RecordLoadTest : public QObject {
    Q_OBJECT

private slots:
    // What one read ends in: the stored record, a new one under the id when
    // none is stored, or the failure's text and no form.
    void aReadEndsInARecordOrItsFailure_data() {
        QTest::addColumn<int>("outcome");  // 0 stored, 1 none stored, 2 refused
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << 0 << u"c1:Amel"_s << QString();
        QTest::newRow("none stored") << 1 << u"c1:new"_s << QString();
        QTest::newRow("refused") << 2 << QString() << u"You do not have permission to do this"_s;
    }
    void aReadEndsInARecordOrItsFailure() {
        QFETCH(int, outcome);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        Page page;
        page.obtain(u"c1"_s);
        QVERIFY(!page.holder);
        if (outcome == 0) page.reads[u"c1"_s].complete(Record{u"c1"_s, u"Amel"_s, {}});
        if (outcome == 1) page.reads[u"c1"_s].complete(std::nullopt);
        if (outcome == 2) page.reads[u"c1"_s].completeError(refusal());

        QTRY_VERIFY(page.holder || page.load.error());
        QCOMPARE(page.shown->join(u","_s), shown);
        QCOMPARE(page.load.error().value_or(QString()), error);
        QCOMPARE(bool(page.holder), error.isEmpty());
    }

    // Only the latest obtain shows what it read: an earlier read that ends
    // later, found or failed, changes nothing; a new obtain clears the error.
    void aLateReadIsDropped() {
        Page page;
        page.obtain(u"c1"_s);
        page.reads[u"c1"_s].completeError(refusal());
        QTRY_VERIFY(page.load.error());

        page.obtain(u"c2"_s);
        QVERIFY(!page.load.error());
        page.obtain(u"c3"_s);
        page.reads[u"c2"_s].complete(Record{u"c2"_s, u"Second"_s, {}});
        page.reads[u"c3"_s].complete(Record{u"c3"_s, u"Third"_s, {}});
        QTRY_VERIFY(page.holder);
        QCOMPARE(*page.shown, QStringList{u"c3:Third"_s});

        page.obtain(u"c4"_s);
        page.obtain(u"c5"_s, Record{u"c5"_s, u"Known"_s, {}});
        page.reads[u"c4"_s].completeError(refusal());
        QVERIFY(flushUiLoop());
        QVERIFY(!page.load.error());
        QCOMPARE(page.holder->value().id, u"c5"_s);
        QCOMPARE(page.shown->size(), 2);
    }

    // A read that ends after its page went touches nothing of it.
    void aReadEndingAfterThePageWentIsDropped() {
        auto page = std::make_unique<Page>();
        page->obtain(u"c1"_s);
        Read read = page->reads[u"c1"_s];
        const std::shared_ptr<QStringList> shown = page->shown;
        page.reset();
        read.complete(Record{u"c1"_s, u"Amel"_s, {}});
        QVERIFY(flushUiLoop());
        QVERIFY(shown->isEmpty());
    }

    // The route hands over another record only when one is shown and the
    // passed one has another id.
    void handsOver_data() {
        QTest::addColumn<QString>("shownId");
        QTest::addColumn<QString>("passedId");
        QTest::addColumn<bool>("another");
        QTest::newRow("another id") << u"c1"_s << u"c2"_s << true;
        QTest::newRow("the same id") << u"c1"_s << u"c1"_s << false;
        QTest::newRow("nothing passed") << u"c1"_s << QString() << false;
        QTest::newRow("nothing shown: the read failed") << QString() << u"c2"_s << false;
    }
    void handsOver() {
        QFETCH(QString, shownId);
        QFETCH(QString, passedId);
        QFETCH(bool, another);
        Page page;
        if (shownId.isEmpty()) {
            page.obtain(u"c1"_s);
            page.reads[u"c1"_s].completeError(refusal());
            QVERIFY(flushUiLoop());
        } else {
            page.obtain(shownId, Record{shownId, u"Shown"_s, {}});
        }
        const std::optional<Record> passed =
            passedId.isEmpty() ? std::nullopt : std::optional(Record{passedId, u"Passed"_s, {}});
        QCOMPARE(page.load.handsOver(passed), another);
    }

    // The shown record follows the stored one: a change of its own id
    // reaches what the user left alone, another id's is ignored, and nothing
    // arrives once the following stopped or another record is obtained.
    void theShownRecordFollowsTheStoredOne() {
        Page page;
        engine::StreamController<std::optional<Record>> stored;
        page.obtain(u"c1"_s, Record{u"c1"_s, u"Amel"_s, u"first"_s});
        page.load.follow(stored.stream());
        page.holder->update([](Record record) {
            record.name = u"Amina"_s;
            return record;
        });

        stored.add(Record{u"c1"_s, u"Remote"_s, u"second"_s});
        QTRY_COMPARE(page.holder->value().note, u"second"_s);
        QCOMPARE(page.holder->value().name, u"Amina"_s);
        stored.add(Record{u"other"_s, u"Other"_s, u"third"_s});
        stored.add(std::nullopt);
        QVERIFY(flushUiLoop());
        QCOMPARE(page.holder->value().id, u"c1"_s);
        QCOMPARE(page.holder->value().note, u"second"_s);

        QCOMPARE(stored.listenerCount(), 1u);
        page.load.stop();
        QCOMPARE(stored.listenerCount(), 0u);
        page.load.follow(stored.stream());
        QCOMPARE(stored.listenerCount(), 1u);
        page.obtain(u"c2"_s, Record{u"c2"_s, u"Next"_s, {}});
        QCOMPARE(stored.listenerCount(), 0u);
    }

    // Where the page follows deletions, a record seen stored and then gone
    // from the store is gone; one absent before it was ever stored is a
    // record not saved yet. Stored again, it is no longer gone.
    void aRecordDeletedAfterItWasSeenIsGone_data() {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("seenFirst");
        QTest::addColumn<bool>("gone");
        QTest::newRow("seen, then deleted") << true << true << true;
        QTest::newRow("never stored yet") << true << false << false;
        QTest::newRow("deletions not followed") << false << true << false;
    }
    void aRecordDeletedAfterItWasSeenIsGone() {
        QFETCH(bool, follows);
        QFETCH(bool, seenFirst);
        QFETCH(bool, gone);
        Page page(follows);
        engine::StreamController<std::optional<Record>> stored;
        page.obtain(u"c1"_s, Record{u"c1"_s, u"Amel"_s, {}});
        page.load.follow(stored.stream());
        if (seenFirst) stored.add(Record{u"c1"_s, u"Amel"_s, u"stored"_s});
        stored.add(std::nullopt);
        QVERIFY(flushUiLoop());
        QCOMPARE(page.holder->gone(), gone);
        stored.add(Record{u"c1"_s, u"Amel"_s, u"again"_s});
        QTRY_COMPARE(page.holder->value().note, u"again"_s);
        QVERIFY(!page.holder->gone());
    }
};

QTEST_MAIN(RecordLoadTest)
#include "tst_record_load.moc"
