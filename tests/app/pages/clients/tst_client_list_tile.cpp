/*
 * Shows one client card at a time in a window and checks its layout, gestures, animation,
 * clipboard copy and SMS reminder. The show helper replaces the window for each card, while the
 * store's back end and the fake gateway last for the whole run. Before each data row the stored
 * request is written afresh with no reminders sent, so the reminder tests can read its count.
 * Those tests call useMessaging first, which starts a messaging service on the same stored data
 * and rebuilds the app's services around it.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "backend/deployment_settings.h"
#include "backend/functions_server.h"
#include "pages/home/clients/client_list_tile.h"
#include "pages/home/clients/reminder_button.h"
#include "services/remote_service.h"
#include "shared/borders/animated_border.h"
#include "shared/cached_net_image.h"
#include "shared/max_lines_label.h"
#include "shared/one_line_label.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/fixed_reply_server.h"
#include "tests/support/language_switch.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// Stored in international form. The card shows it as 0550 12 34 56, so a test can tell the stored
// number from the displayed one.
const QString kPhone = QStringLiteral("+213550123456");

// The base client, which tests vary through copyWith. No avatar is given. Designated initialisers
// must follow the order in which Client declares its fields.
Client nadia() {
    return Client{.id = "c1",
                  .storeID = "s1",
                  .firstName = "Nadia",
                  .lastName = "Benali",
                  .phoneNumber = kPhone,
                  .email = QString("nadia@feu-stop.dz"),
                  .carType = QString("Renault Clio")};
}

}  // namespace

// The client's card alone in a window, on a temporary back end whose store
// "Feu Stop" has a member of every role; reminders go through the embedded
// messaging service, with and without an SMS gateway on loopback.
class ClientListTileTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // The store and its back end, built once. Its services member is replaced by useMessaging, so
    // do not keep a pointer to the old services across that call.
    std::unique_ptr<StoreServiceFixture> fixture_;
    // Answers on loopback and counts its calls. The count runs on from test to test, so compare it
    // with an earlier reading.
    std::unique_ptr<FixedReplyServer> gateway_;
    std::unique_ptr<backend::FunctionsServer> messaging_;
    // Owns the card through Qt's parent and child tree. Replacing or resetting it deletes the tile
    // last returned by show.
    std::unique_ptr<QWidget> window_;

    // Puts the card in a new window and returns it, or null if the window is not exposed in time.
    // Each call destroys the window before it, so a tile from an earlier call must not be used
    // again.
    ClientListTile* show(Client client, ClientListTileOptions options, int width = 1400,
                         Qt::LayoutDirection direction = Qt::LeftToRight) {
        window_ = std::make_unique<QWidget>();
        window_->setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(window_.get());
        auto* tile = new ClientListTile(std::move(client), std::move(options));
        layout->addWidget(tile);
        // The stretch takes up the spare height, so the card keeps its own height at the top
        // instead of filling the 400 pixels.
        layout->addStretch(1);
        window_->resize(width, 400);
        // The toast tests read their titles from this window, so the host is added before the
        // window is shown.
        new ToastHost(window_.get());
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get()) ? tile : nullptr;
    }

    // The request as the card receives it. Its id, store and phone match the document written in
    // init, so a reminder sent from the card changes that document.
    static ProductRequest request() {
        ProductRequest req;
        req.id = "r1";
        req.storeId = "s1";
        req.phoneNumber = kPhone;
        req.displayName = "Nadia Benali";
        req.expirationDate = engine::DateTime::now().add(std::chrono::hours(5 * 24));
        return req;
    }

    // Reads the back end's copy and not the card's. A missing document gives an empty map, so
    // value("smsSent") is then an invalid QVariant and equals no count.
    QVariantMap storedRequest() { return fixture_->storedDocument(request().path()).value_or(QVariantMap()); }

    // The messaging service the app asks: the back end's own, with a gateway when asked.
    void useMessaging(bool withGateway) {
        backend::DeploymentSettings settings;
        // Without the gateway the settings keep their defaults, and the tests expect the service
        // to answer that none is set up.
        if (withGateway) {
            settings.smsGatewayUrl = gateway_->url();
            settings.smsGatewayToken = "gateway-token";
        }
        // Works on the same folder and documents file as the fixture's back end, which is why a
        // reminder it records can be read with storedRequest.
        messaging_ = std::make_unique<backend::FunctionsServer>(fixture_->backend->folder(),
                                                                fixture_->backend->documentsFile(), settings);
        // The old services are gone before the new ones are built, so two sets never exist side by
        // side. The new ones take the address of the service just started.
        fixture_->services.reset();
        fixture_->services = std::make_unique<AppServicesFixture>(messaging_->baseUrl());
        AppModelServices::install();
        // The sender's address is taken up by this call, so it has to finish first; the check that
        // follows shows that reminders will go to the new service.
        awaitTask(RemoteService::init());
        QCOMPARE(RemoteService::smsSenderUrl(), messaging_->baseUrl());
        // The sign-in comes after the services have been replaced, so that it is made with the new
        // ones, and the reminder is then sent as the store's owner.
        QVERIFY(fixture_->signInAs("owner"));
    }

    void pressReminder(ClientListTile* tile) { QTest::mouseClick(tile->reminderButton(), Qt::LeftButton); }

private slots:
    // English is set here once and not before each row, so a test that changes the language has to
    // put it back itself.
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StoreServiceFixture>();
        // Replies with status 200 and an empty JSON object to whatever is sent, which stands for
        // an accepted SMS.
        gateway_ = std::make_unique<FixedReplyServer>(200, "{}");
    }
    // Runs before each data row and writes the request anew, so a reminder sent by one test does
    // not raise the count the next one starts from.
    void init() {
        // The document needs a Timestamp, not a DateTime. Going through microseconds since the
        // epoch carries over the moment, five days from now.
        const auto expiry = engine::Timestamp::fromMicrosecondsSinceEpoch(
            engine::DateTime::now().add(std::chrono::hours(5 * 24)).microsecondsSinceEpoch());
        fixture_->commitOutside({set(request().path(), {{"id", "r1"},
                                                        {"storeId", "s1"},
                                                        {"phoneNumber", kPhone},
                                                        {"expirationDate", QVariant::fromValue(expiry)},
                                                        {"sms", QVariantMap()},
                                                        {"smsSent", qlonglong(0)}})});
    }
    // The banners are dismissed while their window still exists; the window and its card are
    // deleted after that.
    void cleanup() {
        CustomBanner::dismissAll();
        window_.reset();
    }
    // Users go before what they use: the app's services call the messaging service, and that one
    // calls the gateway.
    void cleanupTestCase() {
        fixture_.reset();
        messaging_.reset();
        gateway_.reset();
    }

    // Beside a request the e-mail and car give way to the two buttons below
    // the desktop; elsewhere they stay, and what is empty is left out.
    void whatTheCardShows_data() {
        QTest::addColumn<bool>("order");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("emptyDetails");
        QTest::addColumn<bool>("details");
        QTest::newRow("list, narrow") << false << 500 << false << true;
        // The details column is still expected to show here; the e-mail and the car inside it are
        // what disappears.
        QTest::newRow("list, empty e-mail and car") << false << 500 << true << true;
        // At 900 pixels a request hides the details, although a plain list card keeps them at just
        // 500. The width counts only beside the request's buttons.
        QTest::newRow("request, narrow") << true << 900 << false << false;
        QTest::newRow("request, desktop") << true << 1400 << false << true;
    }
    void whatTheCardShows() {
        QFETCH(bool, order);
        QFETCH(int, width);
        QFETCH(bool, emptyDetails);
        QFETCH(bool, details);
        Client client = nadia();
        // Passes empty strings instead of leaving the fields out, to cover a client whose details
        // are present but blank.
        if (emptyDetails) client = client.copyWith({.carType = QString(), .email = QString()});
        ClientListTile* tile = show(client, {.animated = false, .order = order}, width);
        QVERIFY(tile);
        // The column is checked apart from its contents: in the row with empty details it is
        // visible while both labels are not.
        QCOMPARE(tile->detailsColumn()->isVisible(), details);
        QCOMPARE(tile->emailLabel()->isVisible(), details && !emptyDetails);
        QCOMPARE(tile->carChip()->isVisible(), details && !emptyDetails);
        // Outside a request the two buttons do not exist at all, so the accessors give null. Test
        // for that before using them.
        QCOMPARE(tile->reminderButton() != nullptr, order);
        QCOMPARE(tile->phoneButton() != nullptr, order);
        if (order) QVERIFY(tile->phoneButton()->isVisible());
        if (details && !emptyDetails) {
            // The car chip stands on a tint of its own, set apart from the card.
            QWidget* chip = tile->carChip()->parentWidget();
            // A point 3 pixels inside the chip's left edge at half its height. Moving 6 to the
            // left lands 3 pixels outside it, so the two pixels straddle the edge and must differ
            // in colour.
            const QPoint inChip = chip->mapTo(tile, QPoint(3, chip->height() / 2));
            const QImage shown = tile->grab().toImage();
            QVERIFY(shown.pixel(inChip) != shown.pixel(inChip - QPoint(6, 0)));
        }
        QCOMPARE(tile->nameLabel()->text(), QString("Nadia Benali"));
        QCOMPARE(tile->phoneLabel()->text(), QString("0550 12 34 56"));
    }

    // The number reads left to right in a right-to-left card too, in its
    // national form (as stored when it cannot be formatted), selectable only
    // when asked; without a number there is no line for it.
    void thePhoneLine_data() {
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("selectable") << true << kPhone << "0550 12 34 56";
        QTest::newRow("plain") << false << kPhone << "0550 12 34 56";
        // Too short to be formatted as a phone number, so the stored text has to come through
        // unchanged.
        QTest::newRow("typed by hand long ago") << false << "0550-12"
                                                << "0550-12";
        QTest::newRow("no number") << true << QString() << QString();
    }
    void thePhoneLine() {
        QFETCH(bool, selectable);
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        // Laid out from right to left on purpose: the phone line must keep its own direction and
        // not inherit this one.
        ClientListTile* tile =
            show(nadia().copyWith({.phoneNumber = phone}),
                 {.animated = false, .selectableNumber = selectable}, 1400, Qt::RightToLeft);
        QVERIFY(tile);
        QCOMPARE(tile->layoutDirection(), Qt::RightToLeft);
        QLabel* line = tile->phoneLabel();
        // isVisible() is checked instead of the pointer, as the label exists even without a number
        // and is just hidden.
        QCOMPARE(line->isVisible(), !phone.isEmpty());
        QCOMPARE(line->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(line->text(), shown);
        // The masked flags are turned into a bool so that both sides of the comparison have one
        // type.
        QCOMPARE(bool(line->textInteractionFlags() & Qt::TextSelectableByMouse), selectable);
    }

    void theSelectionOutlineTurnsOnlyWhileSelected() {
        ClientListTile* tile = show(nadia(), {.animated = false, .selected = true});
        QVERIFY(tile);
        // While selected, the outline is drawn as a segment of half its length; without a
        // selection there is no segment length at all.
        QCOMPARE(tile->outline()->border().segmentLength(), std::optional<qreal>(0.5));
        QCOMPARE(tile->outline()->duration(), 5000ms);
        tile->setSelected(false);
        QCOMPARE(tile->outline()->border().segmentLength(), std::nullopt);
        // Selecting again after clearing shows that the outline can be restarted and not just
        // stopped.
        tile->setSelected(true);
        QCOMPARE(tile->outline()->border().segmentLength(), std::optional<qreal>(0.5));
    }

    // Without an avatar, and while it loads, the handshake; a link that
    // cannot be loaded, the broken picture.
    void theAvatar_data() {
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<bool>("handshake");
        QTest::newRow("none") << "" << true;
        // The text has no scheme or host, so there is nothing to fetch and the card must fall back
        // to the broken picture.
        QTest::newRow("not a link") << "avatar.png" << false;
    }
    void theAvatar() {
        QFETCH(QString, avatar);
        QFETCH(bool, handshake);
        ClientListTile* tile = show(nadia().copyWith({.avatar = avatar}), {.animated = false});
        QVERIFY(tile);
        // The label inside the avatar may be created after the window shows, so it is waited for
        // before being read.
        QTRY_VERIFY(tile->avatar()->findChild<QLabel*>());
        const auto* shown = tile->avatar()->findChild<QLabel*>();
        // Exactly one of the two may hold: either the label has the handshake as text, or it has a
        // picture.
        QCOMPARE(shown->text() == "🤝", handshake);
        QCOMPARE(!shown->pixmap().isNull(), !handshake);
    }

    // The card fades and slides in after its delay, or stands at once.
    void theEntrance() {
        ClientListTile* still = show(nadia(), {.animated = false});
        QVERIFY(still);
        // Without animation the card is complete from the start, and no graphics effect is left on
        // it to cost painting time.
        QCOMPARE(still->entrance(), 1.0);
        QCOMPARE(still->graphicsEffect(), nullptr);

        // This call deletes the card above, so the checks on it must be finished by now. The 200
        // ms delay leaves time to read the starting value before the animation moves it.
        ClientListTile* moving = show(nadia(), {.animationDelay = 200ms});
        QVERIFY(moving);
        QCOMPARE(moving->entrance(), 0.0);
        QVERIFY(moving->graphicsEffect());
        QTRY_COMPARE(moving->entrance(), 1.0);
        // The effect is needed just for the fade and must be removed when it ends, after which the
        // outline has to fit the card's final place.
        QCOMPARE(moving->graphicsEffect(), nullptr);
        QCOMPARE(moving->outline()->geometry(), moving->contentsRect());
    }

    // Each gesture goes to its own action with the card and the pointer; a
    // double press is not also a tap.
    void gestures() {
        // Each action adds one word, so the order of the words gives the order in which the
        // gestures were heard.
        QStringList heard;
        ClientListTileOptions options{.animated = false};
        options.onPressed = [&] { heard << "tap"; };
        options.onSecondaryTapDown = [&](QWidget* tile, const QPoint&) {
            heard << "right " + tile->objectName();
        };
        options.onDoubleTapDown = [&](QWidget*, const QPoint&) { heard << "double"; };
        // A null point would add an empty word, which makes the final comparison fail; the press
        // is made at the card's centre to rule out (0, 0) as a true position.
        options.onLongPressEnd = [&](QWidget*, const QPoint& at) { heard << (at.isNull() ? "" : "long"); };
        ClientListTile* tile = show(nadia(), options);
        QVERIFY(tile);
        tile->setObjectName("card");
        QWidget* card = tile->card();
        const QPoint at = card->rect().center();
        QTest::mouseClick(card, Qt::LeftButton, {}, at);
        QTest::mouseClick(card, Qt::RightButton, {}, at);
        // Sends ordinary presses and releases along with the double click, which is why the card
        // has to hold back a second "tap".
        QTest::mouseDClick(card, Qt::LeftButton, {}, at);
        QTest::mousePress(card, Qt::LeftButton, {}, at);
        // Holds the button 100 ms beyond the card's own limit, so the press counts as long before
        // it is released.
        QTest::qWait(ClientListTile::kLongPressMs + 100);
        QTest::mouseRelease(card, Qt::LeftButton, {}, at);
        // One comparison covers both order and number: a stray tap from the double or the long
        // press would add a word and fail it.
        QCOMPARE(heard.join(","), QString("tap,right card,double,long"));
    }

    void thePhoneButtonCopiesTheStoredNumber() {
        // Emptied first, so a number left by an earlier copy cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        ClientListTile* tile = show(nadia(), {.animated = false, .order = true, .req = request()});
        QVERIFY(tile);
        QTest::mouseClick(tile->phoneButton(), Qt::LeftButton);
        // The copy is the international number, not the national form that the card displays.
        QCOMPARE(QGuiApplication::clipboard()->text(), kPhone);
        QTRY_COMPARE(toastTitles(window_.get()), QStringList{"Phone number copied to clipboard"});
    }

    void withoutARequestTheReminderDoesNothing() {
        // With order set the button is there, but no request is given, so a press has nothing to
        // remind about.
        ClientListTile* tile = show(nadia(), {.animated = false, .order = true});
        QVERIFY(tile);
        pressReminder(tile);
        QVERIFY(!tile->busy());
        // Time for a late toast to appear; checked at once, the empty list would prove little.
        QTest::qWait(200);
        QCOMPARE(toastTitles(window_.get()), QStringList());
    }

    // No gateway: nothing is sent, nothing recorded, and the card says why
    // in the user's language.
    void withoutAGatewayTheReminderSaysItFailed_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("en") << "en" << QStringLiteral("No SMS gateway is set up");
        QTest::newRow("ar") << "ar" << QStringLiteral("لم يتم إعداد أي بوابة رسائل SMS");
        QTest::newRow("fr") << "fr" << QStringLiteral("Aucune passerelle SMS n'est configurée");
    }
    void withoutAGatewayTheReminderSaysItFailed() {
        QFETCH(QString, language);
        QFETCH(QString, said);
        language_.use(language);
        // Puts English back on whichever path the function ends, including a failed check that
        // returns early. init does not do it, so later tests would otherwise run in this row's
        // language.
        const auto english = qScopeGuard([this] { language_.use("en"); });
        useMessaging(false);
        // Taken before the press and compared as a whole, so a change to any field of the request
        // is noticed, not just to the count.
        const QVariantMap before = storedRequest();
        ClientListTile* tile = show(nadia(), {.animated = false, .order = true, .req = request()});
        QVERIFY(tile);
        pressReminder(tile);
        // The card must be busy as soon as the click returns; this also keeps the wait below from
        // passing before the work began.
        QVERIFY(tile->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!tile->busy(), 10000);
        QTRY_COMPARE(toastTitles(window_.get()), QStringList{said});
        // Looked up by title once the toast is known to be there, as its item is read straight
        // away.
        QCOMPARE(toastTitled(window_.get(), said)->item()->kind(), ToastificationType::error);
        QCOMPARE(storedRequest(), before);
    }

    // Two quick presses send one reminder; the logo stays until it ends.
    void aSecondPressWhileSendingIsIgnored() {
        useMessaging(true);
        // The gateway is shared by the whole run, so the test looks for a rise of one and not for
        // a total.
        const int calls = gateway_->calls();
        ClientListTile* tile = show(nadia(), {.animated = false, .order = true, .req = request()});
        QVERIFY(tile);
        pressReminder(tile);
        // Comes before the event loop has run again, so the first reminder is still on its way and
        // this press must be dropped.
        pressReminder(tile);
        QVERIFY(tile->reminderButton()->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!tile->busy(), 10000);
        // The button's logo fades out after the work has ended, so its level is waited for
        // separately from the card's busy state.
        QTRY_COMPARE(tile->reminderButton()->busyness(), 0.0);
        QCOMPARE(gateway_->calls(), calls + 1);
        // The count goes from the 0 written in init to 1. Were both presses to count, it would be
        // 2, and the gateway would have had two calls.
        QCOMPARE(storedRequest().value("smsSent"), QVariant(qlonglong(1)));
        QTRY_COMPARE(toastTitles(window_.get()), QStringList{"Notification sent"});
    }
};

// Supplies main with a QApplication, which the widgets and the clipboard need. The moc output is
// included here because the class is declared in this source file.
QTEST_MAIN(ClientListTileTest)
#include "tst_client_list_tile.moc"
