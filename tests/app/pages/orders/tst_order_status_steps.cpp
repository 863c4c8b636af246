/*
 * Drives an OrderStatusSteps widget through the statuses of a request and checks what it draws,
 * which signals its buttons emit and when it rebuilds its steps. Requests come from requestOf with
 * dates derived from one creation date, so the expected texts can be formatted from the same
 * values. show() puts a fresh stepper in steps_, and the tests reach its parts through step(),
 * firstButton(), secondButton() and deliveryMap(). The app services and the tile address are set
 * up once for the class, while the stepper and the interface language are reset after each test.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "extensions/my_date_time.h"
#include "interceptors/web_service_settings.h"
#include "pages/orders/order_map.h"
#include "pages/orders/order_status_step.h"
#include "pages/orders/order_status_steps.h"
#include "pages/orders/sent_sms_list.h"
#include "pages/orders/sms_row.h"
#include "shared/avatars/avatar_circle.h"
#include "shared/pending_button.h"
#include "shared/progress_ring.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"
#include "utils/assets.h"

using engine::DateTime;
using Days = std::chrono::duration<qint64, std::ratio<86400>>;
using S = RequestStatus;

namespace {

// Read once, so that all tests compare the same instants. Three days back leaves room for the
// later dates: accepted or refused two days ago, done yesterday, expiring about 362 days from now.
const DateTime kCreated = DateTime::now().subtract(Days(3));
const DateTime kAccepted = kCreated.add(Days(1));

// A request in that status with the dates its way there stamped.
ProductRequest requestOf(RequestStatus status, bool deliveryPlace) {
    ProductRequest req;
    req.id = "r1";
    req.storeId = "s1";
    req.status = status;
    req.createdAt = kCreated;
    req.expirationDate = kCreated.add(Days(365));
    // The delivering step stands only for a request with a location, so this flag decides between
    // four and five steps.
    if (deliveryPlace) req.location = Address{.geopoint = {36.70, 3.21}, .place_id = 1};
    // A refused request has no accept date here, as if turned down straight from pending. Its
    // refusal takes the instant kAccepted, which is why the refused row formats that date.
    if (status != S::pending && status != S::refused) req.acceptDate = kAccepted;
    if (status == S::done) req.doneDate = kAccepted.add(Days(1));
    if (status == S::refused) req.refusedDate = kAccepted;
    return req;
}

// Only the latitude varies. The fixed longitude differs from the request's 3.21, so the two points
// on the map never coincide.
Store storeAt(const QString& id, double latitude) {
    Store store;
    store.id = id;
    store.address = Address{.geopoint = {latitude, 3.06}, .place_id = 2};
    return store;
}

// The titles of the steps that stand, in their order.
QStringList shownSteps(const OrderStatusSteps& steps) {
    // Walks the statuses in the order of RequestStatus::values(), so comparing the list checks
    // order as well as presence. A status without a header is skipped.
    QStringList shown;
    for (const S status : RequestStatus::values())
        if (steps.stepHeader(status)) shown << steps.step(status)->title()->text();
    return shown;
}

// A button with no ring and one with a hidden ring both count as not shown. isVisible() also needs
// each parent to be visible, so the stepper must have been shown first.
bool ringShown(PendingButton* button) {
    const auto* ring = button->findChild<ProgressRing*>();
    return ring && ring->isVisible();
}

}  // namespace

// The request page's stepper on its own, offscreen, its delivery map asking
// its tiles of an address where nothing answers.
class OrderStatusStepsTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch language_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    // Declared after services_, so it is destroyed before them even without an explicit reset.
    std::unique_ptr<OrderStatusSteps> steps_;

    // The returned reference is only good until the next show() or cleanup(), as both destroy the
    // stepper behind it. A test that calls show() twice must finish with the first stepper before
    // the second call.
    OrderStatusSteps& show(const ProductRequest& req, std::optional<Store> store = std::nullopt) {
        steps_ = std::make_unique<OrderStatusSteps>();
        steps_->resize(600, 800);
        // This first request makes the first build, so tests start from a buildCount() of 1.
        steps_->setRequest(req, store);
        steps_->show();
        return *steps_;
    }

private slots:
    void initTestCase() {
        // Comes first, so that the standard paths already lead to the test locations when the
        // services are built.
        QStandardPaths::setTestModeEnabled(true);
        language_.use("en");
        // The built assets: the fonts, and the channels' logos.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // Set before the services and any map exist, so the map test never depends on a network.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/mapTiles", testing::FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
    }
    void cleanupTestCase() {
        // The stepper goes before the services, so no widget outlives what it may use.
        steps_.reset();
        services_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }
    void cleanup() {
        // The stepper is dropped before the language changes, so it has nothing to retranslate.
        // Processing events then delivers what is still queued, before the next test or data row
        // starts.
        steps_.reset();
        testing::useInterfaceLanguage("en");
        QCoreApplication::processEvents();
    }

    // Which steps stand, which of them show their date, and what the pending
    // step adds to it.
    void headersFollowTheStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deliveryPlace");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("subtitles");
        const QStringList withoutPlace{"Pending", "Preparing", "Done", "Refused"};
        const QStringList all{"Pending", "Preparing", "Delivering", "Done", "Refused"};
        QTest::newRow("pending") << int(S::pending) << false << withoutPlace
                                 << QStringList{"Created on " + MyDateTime::formatTime(kCreated)};
        // The accept date is expected twice, for Preparing and for Delivering, since requestOf
        // stamps no separate delivery date. Done and Refused add no line.
        QTest::newRow("delivering") << int(S::delivering) << true << all
                                    << QStringList{"Created on " + MyDateTime::formatTime(kCreated),
                                                   "Accepted on " + MyDateTime::formatTime(kAccepted),
                                                   "Accepted on " + MyDateTime::formatTime(kAccepted)};
        // Preparing, Delivering and Done still stand but carry no subtitle, as this request has no
        // accept or done date.
        QTest::newRow("refused") << int(S::refused) << true << all
                                 << QStringList{"Created on " + MyDateTime::formatTime(kCreated),
                                                "Refused on " + MyDateTime::formatTime(kAccepted)};
    }
    void headersFollowTheStatus() {
        QFETCH(int, status);
        QFETCH(bool, deliveryPlace);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, subtitles);
        const ProductRequest req = requestOf(S::Value(status), deliveryPlace);
        OrderStatusSteps& shown = show(req);
        QCOMPARE(shownSteps(shown), steps);
        QStringList shownSubtitles;
        // A step without a subtitle adds nothing, so a missing or an extra date shows up as a
        // different list.
        for (const S step : RequestStatus::values()) {
            if (!shown.step(step)) continue;
            if (QLabel* subtitle = shown.step(step)->subtitle()) shownSubtitles << subtitle->text();
        }
        QCOMPARE(shownSubtitles, subtitles);

        // The expiry under the pending step's date, in its stage's colour, while it is
        // active; a refused request will not expire and promises nothing.
        QLabel* chip = shown.step(S::pending)->expiryChip();
        if (S(S::Value(status)) == S::refused) {
            QVERIFY(!chip && !shown.step(S::pending)->remainingDays());
            return;
        }
        QVERIFY(chip);
        QCOMPARE(chip->text(), "Expiration Date: " + MyDateTime::formatTime(req.expirationDate));
        // The expiry lies about 362 days ahead, which is the stable stage.
        QVERIFY(chip->styleSheet().contains(ExpirationStatus(ExpirationStatus::stable).color().name()));
        // Only the ending is compared, because the time left before it depends on when the test
        // runs.
        QVERIFY(shown.step(S::pending)->remainingDays()->text().endsWith("left until expiration"));
        // The delivering step is left out of this loop because the pending row has none, and
        // step() would give null.
        for (const S step : {S::preparing, S::done}) QVERIFY(!shown.step(step)->expiryChip());
    }

    // A date the database has not stamped yet: the label alone.
    void aMissingDateShowsItsLabel() {
        ProductRequest req = requestOf(S::preparing, false);
        // requestOf has already stamped this date, so it has to be taken away again.
        req.acceptDate.reset();
        OrderStatusSteps& shown = show(req);
        QCOMPARE(shown.step(S::preparing)->subtitle()->text(), QString("Accepted on"));
    }

    // The current step's pair of buttons: its labels and what each asks for.
    void theCurrentStepsButtons_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deliveryPlace");
        QTest::addColumn<QString>("first");
        // The signal travels as the string made by SIGNAL(), so it fits in a table column and can
        // be handed to QSignalSpy by name.
        QTest::addColumn<QByteArray>("firstSignal");
        QTest::newRow("pending") << int(S::pending) << true << "Accept"
                                 << QByteArray(SIGNAL(acceptRequested()));
        // This row and the next share a status: the delivery place alone decides whether the first
        // button reads "Done" or "Deliver".
        QTest::newRow("preparing, no delivery place")
            << int(S::preparing) << false << "Done" << QByteArray(SIGNAL(doneRequested()));
        QTest::newRow("preparing, delivery place")
            << int(S::preparing) << true << "Deliver" << QByteArray(SIGNAL(deliverRequested()));
        QTest::newRow("delivering") << int(S::delivering) << true << "Done"
                                    << QByteArray(SIGNAL(doneRequested()));
    }
    void theCurrentStepsButtons() {
        QFETCH(int, status);
        QFETCH(bool, deliveryPlace);
        QFETCH(QString, first);
        QFETCH(QByteArray, firstSignal);
        OrderStatusSteps& shown = show(requestOf(S::Value(status), deliveryPlace));
        PendingButton* firstButton = shown.firstButton();
        PendingButton* secondButton = shown.secondButton();
        QVERIFY(firstButton && secondButton);
        QCOMPARE(firstButton->text(), first);
        QCOMPARE(secondButton->text(), QString("Refuse"));
        QVERIFY(firstButton->isEnabled() && secondButton->isEnabled());
        // Only the current step holds anything.
        for (const S step : RequestStatus::values())
            if (shown.step(step))
                QCOMPARE(shown.step(step)->content() != nullptr, step == S(S::Value(status)));
        QVERIFY(shown.step(S::Value(status))->isAncestorOf(firstButton));

        // This spy listens to the same signal as one of accept, deliver and done below. One click
        // must therefore count once here and once in their sum; a sum of 2 would mean a second
        // forward signal was emitted.
        QSignalSpy forward(&shown, firstSignal.constData());
        QSignalSpy refuse(&shown, SIGNAL(refuseRequested()));
        QSignalSpy accept(&shown, SIGNAL(acceptRequested()));
        QSignalSpy deliver(&shown, SIGNAL(deliverRequested()));
        QSignalSpy done(&shown, SIGNAL(doneRequested()));
        QTest::mouseClick(firstButton, Qt::LeftButton);
        QCOMPARE(forward.size(), 1);
        QCOMPARE(accept.size() + deliver.size() + done.size(), 1);
        QCOMPARE(refuse.size(), 0);
        // Nothing answers the signals with a new request, so no rebuild happens and the button
        // pointers are still valid for this second click. The sum below must stay at 1.
        QTest::mouseClick(secondButton, Qt::LeftButton);
        QCOMPARE(refuse.size(), 1);
        QCOMPARE(accept.size() + deliver.size() + done.size(), 1);
    }

    // The delivering step shows the map of the request and the store above its buttons.
    void theDeliveringStepHoldsTheMap() {
        OrderStatusSteps& shown = show(requestOf(S::delivering, true), storeAt("s1", 36.75));
        OrderMapState* map = shown.deliveryMap();
        QVERIFY(map);
        // The map gets its size from the layout, which may need the event loop to run first.
        QTRY_VERIFY(map->width() > 0);
        // The map keeps a ratio of 1.75, for example 560 by 320. The tolerance leaves room for
        // rounding to whole pixels.
        QVERIFY(std::abs(map->width() / double(map->height()) - 1.75) < 0.02);
        // Both positions are mapped into the stepper's coordinates: the map's bottom edge must lie
        // above the button's top edge.
        QVERIFY(map->mapTo(&shown, QPoint(0, map->height())).y() <
                shown.firstButton()->mapTo(&shown, QPoint()).y());
        QCOMPARE(map->widget().store.id, QString("s1"));
        QCOMPARE(map->points().size(), 2);

        // Another store, the same request: the map follows without a new stepper.
        shown.setRequest(requestOf(S::delivering, true), storeAt("s2", 36.80));
        // Still one build and the same map object, so the new store was handed to the existing
        // map.
        QCOMPARE(shown.buildCount(), 1);
        QCOMPARE(shown.deliveryMap(), map);
        QCOMPARE(map->widget().store.id, QString("s2"));
    }

    // Done and refused steps offer nothing to press.
    void finishedStepsHaveNoActions() {
        OrderStatusSteps& done = show(requestOf(S::done, false));
        QVERIFY(!done.firstButton() && !done.secondButton());
        QVERIFY(done.step(S::done)->content()->findChild<SentSmsList*>());

        // A refused one says when, and holds no dead buttons.
        const ProductRequest req = requestOf(S::refused, false);
        // From here on the reference "done" is dangling, as show() has replaced its stepper.
        OrderStatusSteps& refused = show(req);
        QVERIFY(!refused.firstButton() && !refused.secondButton());
        // The accessors could be null while buttons remain in the widget tree, so the whole tree
        // is searched.
        QVERIFY(refused.findChildren<PendingButton*>().isEmpty());
        QVERIFY(!refused.step(S::refused)->content());
        QCOMPARE(refused.step(S::refused)->subtitle()->text(),
                 "Refused on " + MyDateTime::formatTime(*req.refusedDate));
    }

    // Busy is a state of the stepper rather than of its buttons, so it has to survive a rebuild
    // that replaces them.
    void busyButtonsShowRingsAndIgnorePresses() {
        OrderStatusSteps& shown = show(requestOf(S::pending, false));
        QSignalSpy accept(&shown, &OrderStatusSteps::acceptRequested);
        QSignalSpy refuse(&shown, &OrderStatusSteps::refuseRequested);
        shown.setBusy(true);
        QVERIFY(shown.busy());
        for (PendingButton* button : {shown.firstButton(), shown.secondButton()}) {
            QVERIFY(ringShown(button));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(accept.size() + refuse.size(), 0);

        // The request moves on while the work runs: the new step's buttons are busy as well.
        shown.setRequest(requestOf(S::preparing, false), std::nullopt);
        // The new status made new buttons, so they are fetched again from the stepper rather than
        // kept from the loop above.
        QCOMPARE(shown.buildCount(), 2);
        QTRY_VERIFY(ringShown(shown.firstButton()) && ringShown(shown.secondButton()));
        QSignalSpy done(&shown, &OrderStatusSteps::doneRequested);
        QTest::mouseClick(shown.firstButton(), Qt::LeftButton);
        QCOMPARE(done.size(), 0);

        shown.setBusy(false);
        QTRY_VERIFY(!ringShown(shown.firstButton()) && !ringShown(shown.secondButton()));
        // The same click that was ignored now gets through, which shows that the busy state
        // blocked it before and not a missing connection.
        QTest::mouseClick(shown.firstButton(), Qt::LeftButton);
        QCOMPARE(done.size(), 1);
    }

    // Follows buildCount() from 1 to 3: it stays at 1 for an equal request, a loaded client and a
    // store, and rises by one for each change of status.
    void theStepsAreMadeAnewOnlyWhenTheStoredContentChanges() {
        ProductRequest req = requestOf(S::pending, false);
        OrderStatusSteps& shown = show(req);
        QCOMPARE(shown.buildCount(), 1);
        // Kept to prove that the very same button is still there, not just one that looks alike.
        PendingButton* before = shown.firstButton();
        shown.setRequest(req, std::nullopt);
        // Records loaded beside it are no stored content either.
        Client client;
        client.id = "c1";
        // copyWith leaves req itself without a client, so the status change below is made on the
        // plain request.
        ProductRequest withClient = req.copyWith({.client = client});
        shown.setRequest(withClient, storeAt("s1", 36.75));
        QCOMPARE(shown.buildCount(), 1);
        QCOMPARE(shown.firstButton(), before);

        req.status = S::preparing;
        req.acceptDate = kAccepted;
        shown.setRequest(req, std::nullopt);
        QCOMPARE(shown.buildCount(), 2);
        QCOMPARE(shown.firstButton()->text(), QString("Done"));
        QVERIFY(shown.step(S::preparing)->isAncestorOf(shown.firstButton()));
        QVERIFY(!shown.step(S::pending)->content());

        // A press whose new request comes back at once replaces the very button pressed.
        connect(&shown, &OrderStatusSteps::doneRequested, &shown,
                [&shown] { shown.setRequest(requestOf(S::done, false), std::nullopt); });
        // The slot runs inside the button's own mouse handling, so the rebuild happens while that
        // button is still on the call stack. The stepper must keep it alive until the event is
        // over, or the click would touch freed memory.
        QTest::mouseClick(shown.firstButton(), Qt::LeftButton);
        QCOMPARE(shown.buildCount(), 3);
        QVERIFY(shown.step(S::done)->content());
    }

    void aDoneRequestWithoutRemindersShowsZero() {
        OrderStatusSteps& shown = show(requestOf(S::done, false));
        auto* list = shown.findChild<SentSmsList*>();
        QVERIFY(list);
        QCOMPARE(list->count()->text(), QString("0"));
        QVERIFY(list->rows().isEmpty());
    }

    // Newest first, each with the stage the expiry stood at on the day it went out.
    void remindersNewestFirstWithTheirDaysStage() {
        ProductRequest req = requestOf(S::done, false);
        const DateTime expiry = req.expirationDate;
        // Inserted as 40 days before, 2 days after and 10 days before the expiry, so the expected
        // order cannot simply be the order of insertion.
        req.sms.sms.insert(expiry.subtract(Days(40)), SIMProvider::mobilis);
        req.sms.sms.insert(expiry.add(Days(2)), SIMProvider::whatsapp);
        req.sms.sms.insert(expiry.subtract(Days(10)), SIMProvider::djezzy);
        OrderStatusSteps& shown = show(req);
        auto* list = shown.findChild<SentSmsList*>();
        QCOMPARE(list->count()->text(), QString("3"));
        const QList<SmsRow*> rows = list->rows();
        QCOMPARE(rows.size(), 3);
        // The stage is measured from each sending date and not from today. Today the expiry is
        // about 362 days away, so all three rows would read stable.
        const QList<std::tuple<QString, DateTime, ExpirationStatus::Value>> expected{
            {"whatsapp", expiry.add(Days(2)), ExpirationStatus::expired},
            {"djezzy", expiry.subtract(Days(10)), ExpirationStatus::warning},
            {"mobilis", expiry.subtract(Days(40)), ExpirationStatus::stable},
        };
        // The size check above returns on a mismatch, so the index stays within expected.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const auto& [name, sentAt, stage] = expected[i];
            QCOMPARE(rows[i]->providerName()->text(), name);
            QCOMPARE(rows[i]->sentDate()->text(), MyDateTime::formatDate(sentAt));
            QCOMPARE(rows[i]->stage(), ExpirationStatus(stage));
            QCOMPARE(rows[i]->stageBadge()->background(), ExpirationStatus(stage).color());
        }
        // Every text of the stepper is shown as it stands, never read as markup.
        for (QLabel* label : shown.findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    }

    void theStepperFollowsTheLanguage() {
        OrderStatusSteps& shown = show(requestOf(S::pending, false));
        testing::useInterfaceLanguage("ar");
        // Waits for the change to arrive. The texts after it are compared at once, as they are
        // expected to change together with the title.
        QTRY_COMPARE(shown.step(S::pending)->title()->text(), QString("قيد الانتظار"));
        QCOMPARE(shown.firstButton()->text(), QString("قبول"));
        QCOMPARE(shown.secondButton()->text(), QString("رفض"));
        QVERIFY(shown.step(S::pending)->subtitle()->text().startsWith("تاريخ الإنشاء"));
        // The markers stand on the reading side.
        QTRY_VERIFY(shown.step(S::pending)->marker()->mapTo(&shown, QPoint()).x() > shown.width() / 2);
        testing::useInterfaceLanguage("fr");
        // Done is not the current step, so this also covers the titles of steps without buttons.
        QTRY_COMPARE(shown.step(S::done)->title()->text(), QString("Terminée"));
        QCOMPARE(shown.firstButton()->text(), QString("Accepter"));
        QTRY_VERIFY(shown.step(S::pending)->marker()->mapTo(&shown, QPoint()).x() < shown.width() / 2);
    }
};

// Widgets need a QApplication, which this macro provides. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OrderStatusStepsTest)
#include "tst_order_status_steps.moc"
