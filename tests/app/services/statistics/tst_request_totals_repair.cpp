#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "services/statistics/request_totals_repair.h"
#include "services/statistics/statistics_service.h"
#include "tests/app/pages/statistics/statistics_records.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/stream_recorder.h"

using engine::DateTime;
using engine::db::WriteKind;

namespace {

// Every debug line of the run, the log file's entries among them.
QStringList& capturedLines() {
    static QStringList lines;
    return lines;
}

QtMessageHandler passedOn = nullptr;

void captureLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    capturedLines() << message;
    if (passedOn) passedOn(type, context, message);
}

qsizetype linesMatching(const QString& pattern) {
    const QRegularExpression expression(pattern);
    qsizetype count = 0;
    for (const QString& line : capturedLines())
        if (expression.match(line).hasMatch()) ++count;
    return count;
}

QString lastLineMatching(const QString& pattern) {
    const QRegularExpression expression(pattern);
    for (auto line = capturedLines().crbegin(); line != capturedLines().crend(); ++line)
        if (expression.match(*line).hasMatch()) return *line;
    return {};
}

// How a pass over the store ends: one of these lines.
QString passEndOf(const QString& storeId) {
    return QStringLiteral("Request totals of store %1: (done|stopped|failed)").arg(storeId);
}

const DateTime kCreated = DateTime::local(2025, 6, 12, 8);
const DateTime kExpiry = DateTime::local(2026, 6, 12);

// Two at 3000, bought at 2000 each: 6000, 7140 with VAT at 19 %, 4000.
ProductRequest pricedRequest(const QString& id) {
    return testing::statisticsRequest(id, RequestStatus::pending, kCreated, 2, 3000, 2000, kExpiry);
}

QString pathOf(const QString& id) {
    return "stores/s1/requests/" + id;
}

QVariantMap withoutTotals(QVariantMap document) {
    for (const char* key : {"total", "vatTotal", "totalCost"}) document.remove(key);
    return document;
}

}  // namespace

// The stored totals of store "s1"'s requests brought in line with the
// pricing when the store opens, on a whole temporary back end with a member
// of every role.
class RequestTotalsRepairTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::StoreServiceFixture> fixture_;

    void write(const engine::db::Batch& batch) { fixture_->commitOutside(batch); }

    // The stored form of each document, as the back end keeps it.
    QMap<QString, QByteArray> storedBytes(const QStringList& ids) {
        backend::SqliteDocumentStore documents(fixture_->backend->documentsFile());
        QMap<QString, QByteArray> bytes;
        for (const QString& id : ids) {
            const auto stored = documents.get(pathOf(id));
            bytes.insert(id, stored ? stored->data : QByteArray());
        }
        return bytes;
    }

    QVariantMap stored(const QString& id) {
        return fixture_->storedDocument(pathOf(id)).value_or(QVariantMap());
    }

    // Follows the current store as the app does, opens "s1" as the member of
    // that role, and waits for the count of passes over it to reach `passes`.
    bool openAndSettle(const QString& role, qsizetype passes = 1) {
        RequestTotalsRepair::follow();
        if (!fixture_->signInAs(role)) return false;
        return QTest::qWaitFor([&] { return linesMatching(passEndOf("s1")) >= passes; }, 10000);
    }

private slots:
    void initTestCase() { passedOn = qInstallMessageHandler(captureLine); }

    void init() {
        capturedLines().clear();
        fixture_ = std::make_unique<testing::StoreServiceFixture>();
    }

    void cleanup() {
        RequestTotalsRepair::beforeWrite = nullptr;
        fixture_.reset();
    }

    // Each row: a request stored with these totals. Those differing from the
    // pricing as decimals get the pricing's three totals and nothing else;
    // the others are not written at all (a write would turn stored whole
    // numbers into reals, or drop the noise of a real).
    void bringsTotalsInLineWithThePricing_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<bool>("withSms");
        QTest::addColumn<QVariantMap>("storedTotals");  // an invalid value removes the key
        QTest::addColumn<QList<double>>("priced");      // total, vatTotal, totalCost; empty: left as stored

        const QList<double> right{6000, 7140, 4000};
        const QVariant none;
        QTest::newRow("as the app writes them")
            << 2.0 << 3000.0 << 2000.0 << false << QVariantMap() << QList<double>();
        QTest::newRow("whole numbers") << 2.0 << 3000.0 << 2000.0 << false
                                       << QVariantMap{{"total", qlonglong(6000)},
                                                      {"vatTotal", qlonglong(7140)},
                                                      {"totalCost", qlonglong(4000)}}
                                       << QList<double>();
        QTest::newRow("binary noise of a real")
            << 2.0 << 3000.0 << 2000.0 << false << QVariantMap{{"vatTotal", 7140.000000000001}}
            << QList<double>();
        QTest::newRow("a wrong total")
            << 2.0 << 3000.0 << 2000.0 << false << QVariantMap{{"total", 6001.0}} << right;
        QTest::newRow("a wrong VAT total")
            << 2.0 << 3000.0 << 2000.0 << false << QVariantMap{{"vatTotal", 7139.99}} << right;
        QTest::newRow("a wrong cost")
            << 2.0 << 3000.0 << 2000.0 << false << QVariantMap{{"totalCost", 0.0}} << right;
        QTest::newRow("missing totals")
            << 2.0 << 3000.0 << 2000.0 << false
            << QVariantMap{{"total", none}, {"vatTotal", none}, {"totalCost", none}} << right;
        QTest::newRow("totals as text")
            << 2.0 << 3000.0 << 2000.0 << false
            << QVariantMap{{"total", "6000"}, {"vatTotal", "7140"}, {"totalCost", "4000"}} << right;
        QTest::newRow("null totals") << 2.0 << 3000.0 << 2000.0 << false
                                     << QVariantMap{{"total", QVariant::fromValue(nullptr)}} << right;
        // 33.33 x 2.5 = 83.325, rounded half away from zero; stored unrounded.
        QTest::newRow("half a minor unit") << 2.5 << 33.33 << 20.0 << false << QVariantMap{{"total", 83.325}}
                                           << QList<double>{83.33, 99.16, 50};
        QTest::newRow("with SMS records")
            << 2.0 << 3000.0 << 2000.0 << true << QVariantMap{{"total", 1.0}, {"totalCost", 1.0}} << right;
    }

    void bringsTotalsInLineWithThePricing() {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, cost);
        QFETCH(bool, withSms);
        QFETCH(QVariantMap, storedTotals);
        QFETCH(QList<double>, priced);

        ProductRequest made =
            testing::statisticsRequest("r1", RequestStatus::done, kCreated, quantity, price, cost, kExpiry);
        if (withSms) {
            made.sms.sms.insert(DateTime::utc(2025, 6, 1, 9), SIMProvider::djezzy);
            made.sms.sms.insert(DateTime::utc(2025, 6, 8, 9, 30), SIMProvider::whatsapp);
            made.sms.sentByStage[ExpirationStatus::warning] = true;
        }
        QVariantMap document = made.json().toMap();
        for (auto total = storedTotals.cbegin(); total != storedTotals.cend(); ++total) {
            if (total->isValid())
                document.insert(total.key(), *total);
            else
                document.remove(total.key());
        }
        write({{WriteKind::Set, pathOf("r1"), document}});
        const QByteArray before = storedBytes({"r1"}).value("r1");

        QVERIFY(openAndSettle("manager"));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("done"));
        QVERIFY(RequestTotalsRepair::isDone("s1"));
        if (priced.isEmpty()) {
            QCOMPARE(storedBytes({"r1"}).value("r1"), before);
            QVERIFY(lastLineMatching(passEndOf("s1")).contains("1 read, 0 rewritten"));
            return;
        }
        const QVariantMap after = stored("r1");
        const QStringList keys{"total", "vatTotal", "totalCost"};
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QCOMPARE(after.value(keys[i]).typeId(), QMetaType::Double);
            QCOMPARE(after.value(keys[i]).toDouble(), priced[i]);
        }
        // Everything else, the SMS records among it, as it was stored.
        const QVariantMap was = backend::ValueCodec::decodeDocument(before);
        QCOMPARE(backend::ValueCodec::encodeDocument(withoutTotals(after)),
                 backend::ValueCodec::encodeDocument(withoutTotals(was)));
        if (withSms) QCOMPARE(after.value("sms").toMap().size(), 2);
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("1 read, 1 rewritten"));
    }

    // The statistics add up what the requests store: once in line, they give
    // the pricing's figures, which they did not before.
    void statisticsGiveThePricingsFiguresOnceInLine() {
        QVariantMap wrong = pricedRequest("r-wrong").json().toMap();
        wrong.insert("total", 1.0);
        QVariantMap text = pricedRequest("r-text").json().toMap();
        text.insert("totalCost", "4000");
        // 33.33 x 2.5 = 83.325, stored unrounded; VAT 99.16, cost 50.
        QVariantMap unrounded =
            testing::statisticsRequest("r-half", RequestStatus::done, kCreated, 2.5, 33.33, 20, kExpiry)
                .json()
                .toMap();
        unrounded.insert("total", 83.325);
        write({testing::writtenRequest(pricedRequest("r-right")),
               {WriteKind::Set, pathOf("r-wrong"), wrong},
               {WriteKind::Set, pathOf("r-text"), text},
               {WriteKind::Set, pathOf("r-half"), unrounded}});
        const DateTimeRange june{DateTime::local(2025, 6, 1), DateTime::local(2025, 6, 30)};
        const auto figures = [](const StatisticsData& record) {
            return QList<double>{record.totalSales(), record.vatTotal(), record.totalCost()};
        };
        const QList<double> priced{3 * 6000 + 83.33, 3 * 7140 + 99.16, 3 * 4000 + 50};

        QVERIFY(fixture_->signInAs("manager"));
        testing::StreamRecorder<StatisticsData> recorder(StatisticsService::getStatistics(june));
        QVERIFY(
            QTest::qWaitFor([&] { return !recorder.values().empty() || !recorder.errors().empty(); }, 10000));
        QVERIFY(recorder.errors().empty());
        QVERIFY(figures(recorder.values().back()) != priced);

        RequestTotalsRepair::follow();
        QVERIFY(QTest::qWaitFor([] { return linesMatching(passEndOf("s1")) == 1; }, 10000));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("done (4 read, 3 rewritten"));
        QTRY_COMPARE_WITH_TIMEOUT(figures(recorder.values().back()), priced, 10000);
    }

    // A request that cannot be read is left alone and logged once; the
    // store is then remembered as done, and its next openings, in this run
    // or a later one, read and write nothing.
    void unreadableRequestsAreLeftAloneAndAStoreIsDoneOnce() {
        QVariantMap unreadable = pricedRequest("r-broken").json().toMap();
        unreadable.insert("currency", 12);
        unreadable.insert("total", 1.0);
        QVariantMap wrong = pricedRequest("r-wrong").json().toMap();
        wrong.remove("total");
        write({testing::writtenRequest(pricedRequest("r-right")),
               {WriteKind::Set, pathOf("r-wrong"), wrong},
               {WriteKind::Set, pathOf("r-broken"), unreadable}});
        const QStringList ids{"r-broken", "r-right", "r-wrong"};
        const auto before = storedBytes(ids);

        QVERIFY(openAndSettle("owner"));
        QCOMPARE(linesMatching("stores/s1/requests/r-broken left alone, it cannot be read"), qsizetype(1));
        QVERIFY(lastLineMatching(passEndOf("s1"))
                    .contains("done (3 read, 1 rewritten, 1 unreadable left alone, 0 left to a save"));
        auto after = storedBytes(ids);
        QCOMPARE(after.value("r-broken"), before.value("r-broken"));
        QCOMPARE(after.value("r-right"), before.value("r-right"));
        QCOMPARE(stored("r-wrong").value("total"), QVariant(6000.0));

        // Another store and back, in the same run.
        const Store other{.id = "s2", .name = "Feu Stop Oran", .currency = "DZD"};
        fixture_->backend->seedStore("s2", {{fixture_->uids.value("owner"), "owner"}}, other.json().toMap());
        QVERIFY(fixture_->signInAs("owner", "s2"));
        QVERIFY(QTest::qWaitFor([] { return linesMatching(passEndOf("s2")) == 1; }, 10000));
        QVERIFY(fixture_->signInAs("owner", "s1"));
        QVERIFY(
            QTest::qWaitFor([] { return linesMatching("store s1: in line with this pricing") == 1; }, 10000));

        // A later run of the app.
        after = storedBytes(ids);
        fixture_->startServices();
        RequestTotalsRepair::follow();
        QVERIFY(fixture_->signInAs("owner"));
        QVERIFY(
            QTest::qWaitFor([] { return linesMatching("store s1: in line with this pricing") == 2; }, 10000));
        QCOMPARE(linesMatching("store s1: checking"), qsizetype(1));
        QCOMPARE(storedBytes(ids), after);
    }

    // Only members who may write requests run the pass; the others leave the
    // store as it is, unmarked, for a member who may.
    void runsForMembersWhoMayWriteRequests_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("runs");
        QTest::newRow("carrier") << "carrier" << false;
        QTest::newRow("employee") << "employee" << false;
        QTest::newRow("manager") << "manager" << true;
        QTest::newRow("owner") << "owner" << true;
    }

    void runsForMembersWhoMayWriteRequests() {
        QFETCH(QString, role);
        QFETCH(bool, runs);
        QVariantMap wrong = pricedRequest("r1").json().toMap();
        wrong.insert("total", 1.0);
        write({{WriteKind::Set, pathOf("r1"), wrong}});

        RequestTotalsRepair::follow();
        QVERIFY(fixture_->signInAs(role));
        if (runs) {
            QVERIFY(QTest::qWaitFor([] { return linesMatching(passEndOf("s1")) == 1; }, 10000));
            QCOMPARE(stored("r1").value("total"), QVariant(6000.0));
        } else {
            QVERIFY(QTest::qWaitFor([] { return linesMatching("store s1: not checked") == 1; }, 10000));
            QCOMPARE(linesMatching("store s1: checking"), qsizetype(0));
            QCOMPARE(stored("r1").value("total"), QVariant(1.0));
        }
        QCOMPARE(RequestTotalsRepair::isDone("s1"), runs);
    }

    // A save between the read and the write keeps its own figures: the
    // corrections are tried once more, each alone, and a request saved again
    // by then is left to its save; the other corrections are written. A save
    // that only adds a priced field the request lacked passes the
    // precondition (an absent field cannot be held), so such a request is
    // read again after its correction and given the save's figures back.
    void aSaveMadeMeanwhileIsNotOverwritten_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<int>("saves");       // made before writes of the pass
        QTest::addColumn<QString>("counts");  // as the pass logs them
        QTest::newRow("once, by this version")
            << "fresh" << 1 << "2 read, 1 rewritten, 0 unreadable left alone, 0 left";
        QTest::newRow("before each write, by a version that stored no totals")
            << "no totals" << 3 << "2 read, 1 rewritten, 0 unreadable left alone, 1 left";
        QTest::newRow("once, adding the delivery price an old request lacked")
            << "delivery price" << 1 << "2 read, 2 rewritten, 0 unreadable left alone, 0 left";
    }

    void aSaveMadeMeanwhileIsNotOverwritten() {
        QFETCH(QString, save);
        QFETCH(int, saves);
        QFETCH(QString, counts);
        const bool again = save == "no totals";
        QVariantMap wrong = pricedRequest("r-other").json().toMap();
        wrong.insert("total", 1.0);
        QVariantMap edited = pricedRequest("r-edited").json().toMap();
        edited.insert("vatTotal", 1.0);
        if (save == "delivery price") edited = withoutTotals(edited), edited.remove("deliveryPrice");
        write({{WriteKind::Set, pathOf("r-edited"), edited}, {WriteKind::Set, pathOf("r-other"), wrong}});

        int made = 0;
        QVariantMap lastSave;
        RequestTotalsRepair::beforeWrite = [&] {
            if (made > 0 && !again) return;
            ++made;
            ProductRequest saved = pricedRequest("r-edited");
            if (save == "delivery price")
                saved.deliveryPrice = 500;
            else
                saved.setQuantity(2 + made);
            lastSave = saved.json().toMap();
            if (again) lastSave = withoutTotals(lastSave);
            write({{WriteKind::Set, pathOf("r-edited"), lastSave}});
        };
        QVERIFY(openAndSettle("manager"));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("done (" + counts));
        QCOMPARE(made, saves);

        // The save stands as it was made, with its own totals or none.
        QCOMPARE(backend::ValueCodec::encodeDocument(stored("r-edited")),
                 backend::ValueCodec::encodeDocument(lastSave));
        QCOMPARE(stored("r-other").value("total"), QVariant(6000.0));
        if (save == "delivery price") QCOMPARE(stored("r-edited").value("total"), QVariant(6500.0));
    }

    // A store that changes, or services that end, stop the pass after the
    // write under way: nothing more is written and the store stays unmarked.
    // Its next opening finishes the work.
    void stopsWhenTheStoreChangesOrTheServicesEnd_data() {
        QTest::addColumn<bool>("servicesEnd");
        QTest::newRow("another store chosen") << false;
        QTest::newRow("the app quits") << true;
    }

    void stopsWhenTheStoreChangesOrTheServicesEnd() {
        QFETCH(bool, servicesEnd);
        const Store other{.id = "s2", .name = "Feu Stop Oran", .currency = "DZD"};
        fixture_->backend->seedStore("s2", {{fixture_->uids.value("manager"), "manager"}},
                                     other.json().toMap());
        // Two pages of requests, all with a wrong total.
        constexpr int kCount = RequestTotalsRepair::kPageSize + 20;
        engine::db::Batch requests;
        QStringList ids;
        for (int i = 0; i < kCount; ++i) {
            const QString id = QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0'));
            ids << id;
            QVariantMap document = pricedRequest(id).json().toMap();
            document.insert("total", 1.0);
            requests.append({WriteKind::Set, pathOf(id), document});
        }
        write(requests);

        bool interrupted = false;
        RequestTotalsRepair::beforeWrite = [&] {
            if (std::exchange(interrupted, true)) return;
            if (servicesEnd) {
                fixture_->services.reset();
            } else {
                StoreService::changeLocalStoreID("s2");
                QVERIFY(QTest::qWaitFor([] {
                    const auto store = StoreService::store().value();
                    return store && *store && (*store)->id == "s2";
                }));
            }
        };
        QVERIFY(openAndSettle("manager"));
        QVERIFY(
            lastLineMatching(passEndOf("s1"))
                .contains(
                    QStringLiteral("stopped (%1 read, %1 rewritten").arg(RequestTotalsRepair::kPageSize)));
        QVERIFY(!RequestTotalsRepair::isDone("s1"));
        const QString firstOfSecondPage = ids[RequestTotalsRepair::kPageSize];
        QCOMPARE(stored(ids.first()).value("total"), QVariant(6000.0));
        QCOMPARE(stored(ids[RequestTotalsRepair::kPageSize - 1]).value("total"), QVariant(6000.0));
        QCOMPARE(stored(firstOfSecondPage).value("total"), QVariant(1.0));
        QCOMPARE(stored(ids.last()).value("total"), QVariant(1.0));

        if (servicesEnd) {
            fixture_->startServices();
            RequestTotalsRepair::follow();
        }
        QVERIFY(fixture_->signInAs("manager", "s1"));
        QVERIFY(QTest::qWaitFor([] { return linesMatching(passEndOf("s1")) == 2; }, 10000));
        QVERIFY(lastLineMatching(passEndOf("s1"))
                    .contains(QStringLiteral("done (%1 read, 20 rewritten").arg(kCount)));
        QCOMPARE(stored(ids.last()).value("total"), QVariant(6000.0));
        QVERIFY(RequestTotalsRepair::isDone("s1"));
    }

    // A write the back end refuses (the member lost the right meanwhile)
    // fails the pass: logged, the store left unmarked, and tried again at its
    // next opening.
    void aFailedPassIsTriedAgainAtTheNextOpening() {
        QVariantMap wrong = pricedRequest("r1").json().toMap();
        wrong.insert("total", 1.0);
        write({{WriteKind::Set, pathOf("r1"), wrong}});
        const QString manager = fixture_->uids.value("manager");
        const auto setRole = [&](const QString& role) {
            write({{WriteKind::Update, "stores/s1", {{"employees." + manager, role}}},
                   {WriteKind::Update, "users/" + manager, {{"stores.s1", role}}}});
        };
        RequestTotalsRepair::beforeWrite = [&] { setRole("employee"); };
        QVERIFY(openAndSettle("manager"));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("failed, tried again at its next opening"));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("permission"));
        QVERIFY(!RequestTotalsRepair::isDone("s1"));
        QCOMPARE(stored("r1").value("total"), QVariant(1.0));

        RequestTotalsRepair::beforeWrite = nullptr;
        setRole("manager");
        fixture_->startServices();
        QVERIFY(openAndSettle("manager", 2));
        QVERIFY(lastLineMatching(passEndOf("s1")).contains("done (1 read, 1 rewritten"));
        QCOMPARE(stored("r1").value("total"), QVariant(6000.0));
    }
};

QTEST_MAIN(RequestTotalsRepairTest)
#include "tst_request_totals_repair.moc"
