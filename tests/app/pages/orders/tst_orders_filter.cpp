/*
 * Checks the orders filter at three levels: as a plain value, as a button with a badge, and as the
 * card with its client search that the button opens. One back end holding 25 clients is filled
 * once and shared by the tests, so they read the clients and leave them unchanged. A widget test
 * first puts a button in a fresh window, then opens the card, and from there reaches the picker,
 * the stage field and the clear and save buttons through that button. Edits show in the button's
 * filters and badge at once, while a saved filter arrives in a list through the button's callback.
 * After each test the window goes first, then the client order and the layout direction are put
 * back, because both outlive a window.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "interceptors/web_service_settings.h"
#include "models/client_order_by.h"
#include "models/orders_filter.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/picker_list_message.h"
#include "pages/orders/expiration_status_field.h"
#include "pages/orders/filter_card_overlay.h"
#include "pages/orders/filter_client_list_tile.h"
#include "pages/orders/filter_search_client_widget.h"
#include "pages/orders/filtter_button.h"
#include "shared/cached_net_image.h"
#include "shared/phone_field/phone_code_picker.h"
#include "shared/save_button.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/click_on_top.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/interface_language.h"
#include "widgets/theme_service.h"

using engine::DateTime;
using namespace testing;

namespace {

// No avatar is given, which the handshake test counts on. The fixed creation date makes two calls
// with the same arguments describe the same client.
Client filterClient(const QString& id, const QString& first, const QString& last, const QString& phone) {
    return Client{.id = id,
                  .storeID = "s1",
                  .firstName = first,
                  .lastName = last,
                  .phoneNumber = phone,
                  .createdAt = DateTime::utc(2024, 1, 1)};
}

// 25 clients: 21 named "Amel…", four others, two of them with Algerian mobiles.
QList<Client> storedClients() {
    QList<Client> clients;
    // The ids are padded to two digits, am00 to am20, but the first names are not, so by name
    // Amel10 comes before Amel2. Amel0 (am00) still leads an ascending list. For i = 0 the number
    // is +213661000000.
    for (int i = 0; i < 21; ++i)
        clients << filterClient(QStringLiteral("am%1").arg(i, 2, 10, QChar('0')),
                                QStringLiteral("Amel%1").arg(i),
                                QStringLiteral("Lastname%1").arg(i, 2, 10, QChar('0')),
                                QStringLiteral("+21366%1").arg(1000000 + i));
    // These four are picked for the searches. "Kar" begins one first name alone, the two numbers
    // after +213 share the start 550, which no "Amel" number has, and Nadia has an empty number
    // for the tile that must hide its phone line.
    clients << filterClient("dz1", "Yacine", "Benali", "+213550111111")
            << filterClient("dz2", "Karim", "Bensaid", "+213550222222")
            << filterClient("fr1", "Claire", "Dubois", "+33055044444")
            << filterClient("np", "Nadia", "Sansnumero", "");
    return clients;
}

// Keeps the order of the list, so a comparison of ids also checks the sorting.
QStringList idsOf(const QList<Client>& clients) {
    QStringList ids;
    for (const Client& client : clients) ids << client.id;
    return ids;
}

}  // namespace

// Lets the filter travel in a QVariant, which the QTest data columns need. The macro specialises a
// Qt template, so it has to stand outside the namespace and the class.
Q_DECLARE_METATYPE(OrdersFilter)

// The board's filter value, its button and card, and the card's client
// search, for an employee of a store on a whole temporary back end holding
// the clients above; the address lookup places the computer in Algeria.
class OrdersFilterTest : public QObject {
    Q_OBJECT

    FakeWebServer ipService_;
    // Declared before the window, so on destruction the window goes first and its widgets do not
    // outlive the back end they read.
    std::unique_ptr<RoutingFixture> fixture_;
    // Owns the placed button through Qt parenthood, and the open card is found among its children
    // as well.
    std::unique_ptr<QWidget> window_;
    // Not owned here: deleting the window deletes the button, so whoever resets the window also
    // has to replace or null this pointer.
    FiltterButtonState* button_ = nullptr;
    // Every filter the button handed out, oldest first. An empty list proves that nothing reached
    // the board.
    QList<OrdersFilter> saved_;

    // The button at the window's top, at the start or end of a bar, as the board holds it.
    FiltterButtonState* placeButton(OrdersFilter applied, QSize size = {1400, 900}, bool atEnd = false) {
        // The old window goes before the list is cleared, so the old button has no chance to add
        // to the new test's record.
        window_.reset();
        saved_.clear();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        auto* bar = new QHBoxLayout;
        // The callback captures the test object, which outlives the window and therefore the
        // button that holds the callback.
        button_ = new FiltterButtonState(
            {.appliedFilter = std::move(applied),
             .onFilterSaved = [this](const OrdersFilter& filter) { saved_ << filter; }},
            window_.get());
        // The stretch takes the bar's spare width: put in before the button it pushes it to the
        // end, put in after it keeps it at the start.
        if (atEnd) bar->addStretch();
        bar->addWidget(button_);
        if (!atEnd) bar->addStretch();
        layout->addLayout(bar);
        layout->addStretch();
        window_->resize(size);
        window_->show();
        // Null stands for a window that was not exposed in time, so a caller's QVERIFY on the
        // result stops the test before anything is clicked.
        return QTest::qWaitForWindowExposed(window_.get()) ? button_ : nullptr;
    }

    // Opens the card and waits for its client search's first page.
    bool openCard() {
        // The card and its picker have to exist as soon as the click returns; the rows alone are
        // waited for. The store has clients, so zero rows can only mean that the first page is not
        // there yet.
        QTest::mouseClick(button_->button(), Qt::LeftButton);
        if (!button_->cardEntry() || !button_->clientPicker()) return false;
        return QTest::qWaitFor([&] { return button_->clientPicker()->rows().rowCount() > 0; }, 10000);
    }

    // Asks the button at each call instead of keeping a pointer, so a test that closes the card
    // and opens it again talks to the picker the button holds now.
    FilterSearchClientWidgetState* picker() const { return button_->clientPicker(); }

    // Chooses the row of that client in the open list, as a click does.
    void chooseRow(const QString& id) {
        // The QTRY macros return from this helper alone when they fail, and the calling test goes
        // on. Callers therefore check the chosen client themselves afterwards.
        FilterSearchClientWidgetState* search = picker();
        QTest::mouseClick(search->searchField()->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(search->overlay());
        QListView* list = search->overlay()->list();
        // The condition below assigns the row anew at each try. It stays -1 until a page with that
        // id has arrived, and 0 is a good row, hence the comparison with >= 0.
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT((row = int(idsOf(search->rows().items()).indexOf(id))) >= 0, 10000);
        // visualRect answers in the viewport's coordinates, so the click is sent to the viewport
        // and not to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // The button's fill beside its icon, as drawn.
    QColor buttonFill() const {
        const QImage image = button_->button()->grab().toImage();
        // Pixels of the grabbed image are device pixels, so the 4 logical pixels from the top are
        // scaled: at a ratio of 2 the sample is taken at y = 8. Halfway across and that near to
        // the edge, it lies above the icon.
        return image.pixelColor(image.width() / 2, 4 * int(image.devicePixelRatio()));
    }

    // Works out the colour the eye should see when the primary colour is laid over the window's
    // background at the given opacity. The comparison needs this because a grabbed pixel holds the
    // mixed colour, not the two layers.
    static QColor blended(qreal opacity) {
        const QColor primary = ThemeService::baseTheme().colors.primary;
        const QColor under = QApplication::palette().color(QPalette::Window);
        const auto mix = [&](int top, int bottom) {
            // Adding 0.5 before the cut to int rounds to the nearest value. A channel of 0 over
            // 240 at opacity 0.3 gives 168 + 0.5, cut to 168.
            return int(top * opacity + bottom * (1 - opacity) + 0.5);
        };
        return QColor(mix(primary.red(), under.red()), mix(primary.green(), under.green()),
                      mix(primary.blue(), under.blue()));
    }

    // Each channel may be off by up to 6, the limit included, which leaves room for rounding in
    // the drawing. Alpha is not compared.
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    }

    // The order is a setting shared by the whole process, not a part of the picker. The wait makes
    // sure the new value can be read before a test builds a picker on it.
    void orderBy(ClientOrderBy order) {
        ClientOrderBy::storeValue().add(order);
        QTRY_COMPARE(ClientOrderBy::value(), order);
    }

private slots:
    void initTestCase() {
        // The answer and its address are in place before the fixture and the windows exist, so a
        // lookup made while they start already gets "DZ". The phone search relies on that country.
        ipService_.setAnswer("/country", FakeAnswer::text("DZ"));
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/ipGeolocation", ipService_.url("/").toString()}});
        fixture_ = std::make_unique<RoutingFixture>();
        engine::db::Batch batch;
        for (const Client& client : storedClients())
            batch.append(
                {engine::db::WriteKind::Set, "stores/s1/clients/" + client.id, client.json().toMap()});
        // All clients go in as one batch, before the employee signs in, so no list can be opened
        // on a half-filled store.
        fixture_->commitOutside(batch);
        // A failed check in initTestCase makes QTest skip the test functions, so none of them runs
        // without a signed-in employee.
        QVERIFY(fixture_->enter("employee", "s1"));
        // The tests compare literal English texts such as "Filter", so the language is fixed here
        // and put back by the test that changes it.
        useInterfaceLanguage("en");
    }

    void cleanup() {
        // QTest calls this after each data row too. The window goes first, so the old picker does
        // not list again when the order is put back below.
        window_.reset();
        button_ = nullptr;
        orderBy(ClientOrderBy::firstName);
        // The layout direction belongs to the application, so a right-to-left row would otherwise
        // turn the windows of later tests as well.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void cleanupTestCase() {
        // The window is dropped before the fixture its widgets depend on. The settings go back
        // last, while the fake address service, a member of this class, still stands.
        window_.reset();
        fixture_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }

    void filterValue_data() {
        const Client yacine = filterClient("dz1", "Yacine", "Benali", "+213550111111");
        // The same client as another read of it gives: only the id counts.
        const Client yacineRenamed = filterClient("dz1", "Yacine B.", "Ben Ali", "");
        const Client karim = filterClient("dz2", "Karim", "Bensaid", "+213550222222");
        // countA speaks of the first filter alone; the second one serves the equality check and
        // has no expected count.
        QTest::addColumn<OrdersFilter>("a");
        QTest::addColumn<OrdersFilter>("b");
        QTest::addColumn<int>("countA");
        QTest::addColumn<bool>("equal");
        QTest::newRow("two empty filters") << OrdersFilter{} << OrdersFilter{} << 0 << true;
        QTest::newRow("a client alone") << OrdersFilter{.client = yacine} << OrdersFilter{} << 1 << false;
        QTest::newRow("a stage alone")
            << OrdersFilter{.status = ExpirationStatus::warning} << OrdersFilter{} << 1 << false;
        QTest::newRow("both parts") << OrdersFilter{.client = yacine, .status = ExpirationStatus::expired}
                                    << OrdersFilter{.client = yacine} << 2 << false;
        QTest::newRow("records of the same id")
            << OrdersFilter{.client = yacine, .status = ExpirationStatus::critical}
            << OrdersFilter{.client = yacineRenamed, .status = ExpirationStatus::critical} << 2 << true;
        // Both filters count 1 here, as in the two rows below, so an equality that compared counts
        // in place of contents would fail.
        QTest::newRow("other client")
            << OrdersFilter{.client = yacine} << OrdersFilter{.client = karim} << 1 << false;
        QTest::newRow("other stage") << OrdersFilter{.status = ExpirationStatus::stable}
                                     << OrdersFilter{.status = ExpirationStatus::upcoming} << 1 << false;
        QTest::newRow("client against stage")
            << OrdersFilter{.client = yacine} << OrdersFilter{.status = ExpirationStatus::stable} << 1
            << false;
    }

    void filterValue() {
        QFETCH(OrdersFilter, a);
        QFETCH(OrdersFilter, b);
        QFETCH(int, countA);
        QFETCH(bool, equal);
        QCOMPARE(a.count(), countA);
        // notEmpty has to agree with the count: 0 gives false, 1 and 2 give true.
        QCOMPARE(a.notEmpty(), countA > 0);
        QCOMPARE(a == b, equal);
        // Compared from both sides, because an equality that held in one direction alone would
        // break its use in hashed containers.
        QCOMPARE(b == a, equal);
        // Equal filters must hash alike. Unequal ones are left out, since two different values may
        // share a hash by chance.
        if (equal) QCOMPARE(qHash(a), qHash(b));
    }

    void copyWithTakesExactlyTheTwoValues() {
        const Client karim = filterClient("dz2", "Karim", "Bensaid", "+213550222222");
        const OrdersFilter both{.client = karim, .status = ExpirationStatus::warning};
        // A missing argument clears its part; it does not mean "keep the old one". A caller who
        // wants to change one part has to pass the other along, as both.status is here.
        QCOMPARE(both.copyWith(std::nullopt, both.status), OrdersFilter{.status = ExpirationStatus::warning});
        QCOMPARE(both.copyWith(both.client, std::nullopt), OrdersFilter{.client = karim});
        QCOMPARE(both.copyWith(std::nullopt, std::nullopt), OrdersFilter{});
        QCOMPARE(OrdersFilter{}.copyWith(karim, ExpirationStatus::expired).count(), 2);
        // A stage's hash differs from none, so a set stage gives the button a new key.
        QVERIFY(qHash(OrdersFilter{.status = ExpirationStatus::stable}) != qHash(OrdersFilter{}));
    }

    void badgeCountsTheSetParts_data() {
        // An empty badge text stands for a hidden badge, so the row for the empty filter expects
        // no "0".
        QTest::addColumn<OrdersFilter>("applied");
        QTest::addColumn<QString>("badge");
        const Client karim = filterClient("dz2", "Karim", "Bensaid", "+213550222222");
        QTest::newRow("empty") << OrdersFilter{} << QString();
        QTest::newRow("client") << OrdersFilter{.client = karim} << "1";
        QTest::newRow("stage") << OrdersFilter{.status = ExpirationStatus::expired} << "1";
        QTest::newRow("both") << OrdersFilter{.client = karim, .status = ExpirationStatus::stable} << "2";
    }

    void badgeCountsTheSetParts() {
        QFETCH(OrdersFilter, applied);
        QFETCH(QString, badge);
        QVERIFY(placeButton(applied));
        // isVisible is true only when the window is shown as well, which placeButton has waited
        // for.
        QCOMPARE(button_->badge()->isVisible(), !badge.isEmpty());
        if (!badge.isEmpty()) QCOMPARE(button_->badge()->text(), badge);
        // The primary colour over the page, at 30% with a part set and at 10% without.
        const QColor fill = buttonFill();
        // The opacity follows whether a part is set, not how many are: a filter with one part and
        // one with two both expect 30%.
        const QColor expected = blended(applied.notEmpty() ? 0.3 : 0.1);
        QVERIFY2(near(fill, expected), qPrintable(fill.name() + " against " + expected.name()));
    }

    void cardOpensToTheReadingSide_data() {
        // The side turns over with the width and again with the reading direction, so the four
        // rows cover each pairing once. With leftOfButton it is the card's right edge that lies 25
        // px inside the button.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("leftOfButton");
        QTest::newRow("desktop, left to right") << 1400 << false << false;
        QTest::newRow("narrow, left to right") << 1000 << false << true;
        QTest::newRow("desktop, right to left") << 1400 << true << true;
        QTest::newRow("narrow, right to left") << 1000 << true << false;
    }

    void cardOpensToTheReadingSide() {
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, leftOfButton);
        // Set before the window is built, so the button and the card are laid out in that
        // direction from the start.
        QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // The button in the middle of the bar, so neither side of the window stops the card.
        window_.reset();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        button_ = new FiltterButtonState({}, window_.get());
        layout->addWidget(button_, 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch();
        window_->resize(width, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(openCard());
        const QRect card = button_->cardEntry()->card()->geometry();
        // The button's corner is mapped into the window so that both rectangles use one set of
        // coordinates; this takes the overlay's corner to be the window's corner.
        const QRect iconButton(button_->button()->mapTo(window_.get(), QPoint()), button_->button()->size());
        QCOMPARE(card.width(), 320);
        // QRect::bottom is the last row inside, so + 1 gives the first row below the button, and
        // the card starts 25 px higher, over the button. A button at y 9 and 40 high has its
        // bottom at 48, which puts the card at 24. The card may still be moving in, hence the
        // retries.
        QTRY_COMPARE(button_->cardEntry()->card()->geometry().top(), iconButton.bottom() + 1 - 25);
        // With the button at x 680 the card starts at 705 when it opens to the right, and at 680 +
        // 25 - 320 = 385 when it opens to the left.
        QCOMPARE(card.left(), iconButton.left() + 25 - (leftOfButton ? 320 : 0));
    }

    void cardStaysInsideTheWindow() {
        // At the start of a narrow bar the card would open past the window's edge.
        QVERIFY(placeButton({}, {600, 800}));
        QVERIFY(openCard());
        // A narrow left-to-right window opens the card to the left. With the button at x 9, for
        // example, that would be 9 + 25 - 320 = -286, so the position is held at 0.
        QTRY_COMPARE(button_->cardEntry()->card()->geometry().left(), 0);
        QVERIFY(button_->cardEntry()->card()->geometry().right() < 600);
        // Widened to a desktop with the card open, it moves to the button's other side.
        window_->resize(1400, 800);
        // Read after the resize, so a button moved by the new layout would still be compared with
        // its present place.
        const int buttonLeft = button_->button()->mapTo(window_.get(), QPoint()).x();
        QTRY_COMPARE(button_->cardEntry()->card()->geometry().left(), buttonLeft + 25);
    }

    void cardEditsAndSaveHandsTheFilterBack() {
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        QCOMPARE(button_->titleLabel()->text(), QString("Filter"));
        chooseRow("dz2");
        QTRY_VERIFY(picker()->selectedClient());
        // filters() is the card's working copy. It changes with each edit, before anything is
        // saved.
        QCOMPARE(button_->filters().client->id, QString("dz2"));
        // The badge follows the card at once; the board has nothing yet.
        QVERIFY(button_->badge()->isVisible());
        QCOMPARE(button_->badge()->text(), QString("1"));
        QVERIFY(saved_.isEmpty());

        ExpirationStatusField* stage = button_->statusField();
        QVERIFY(stage->clearButton()->isHidden());
        QCOMPARE(stage->valueLabel()->text(), QString("☠️ Select Expiration Date Status"));
        stage->openMenu();
        QTRY_VERIFY(stage->menu()->isVisible());
        // Taken by position: the fourth action has to be the critical stage, which the next check
        // confirms. Another order of the stages in the menu needs another index here.
        stage->menu()->actions().at(3)->trigger();
        QCOMPARE(button_->filters().status, std::optional<ExpirationStatus>(ExpirationStatus::critical));
        QCOMPARE(button_->badge()->text(), QString("2"));
        QCOMPARE(stage->valueLabel()->text(),
                 QString("☠️ ") + ExpirationStatus(ExpirationStatus::critical).toolTip());
        QVERIFY(!stage->clearButton()->isHidden());
        // The clear button takes the place of the drop mark while a stage is set, so the two swap
        // their visibility.
        QVERIFY(stage->dropMark()->isHidden());
        // The chosen stage is marked in the menu, and only it.
        QVERIFY(!stage->menu()
                     ->findChild<QWidget*>("stageRow_critical")
                     ->findChild<QLabel*>("stageChosen")
                     ->isHidden());
        QVERIFY(stage->menu()
                    ->findChild<QWidget*>("stageRow_stable")
                    ->findChild<QLabel*>("stageChosen")
                    ->isHidden());

        // The stage's own clear button takes the stage alone away.
        QTest::mouseClick(stage->clearButton(), Qt::LeftButton);
        QVERIFY(!button_->filters().status);
        QCOMPARE(button_->filters().client->id, QString("dz2"));
        QCOMPARE(stage->valueLabel()->text(), QString("☠️ Select Expiration Date Status"));
        QCOMPARE(button_->badge()->text(), QString("1"));

        // Sets the stage without the menu, whose way was covered above.
        stage->choose(ExpirationStatus::upcoming);
        QTest::mouseClick(button_->saveButton(), Qt::LeftButton);
        // The callback has run by the time the click returns, and once. The saved filter carries
        // both parts, the client chosen at the start and the last stage.
        QCOMPARE(saved_.size(), 1);
        QCOMPARE(saved_.front().client->id, QString("dz2"));
        QCOMPARE(saved_.front().status, std::optional<ExpirationStatus>(ExpirationStatus::upcoming));
        // The button lets go of the card at once, but the overlay widget itself is removed a
        // little later, so its absence is waited for.
        QVERIFY(!button_->cardEntry());
        QTRY_VERIFY(!window_->findChild<FilterCardOverlay*>());
    }

    void clearingThePickersClientDropsTheClientPart() {
        const Client karim = filterClient("dz2", "Karim", "Bensaid", "+213550222222");
        QVERIFY(placeButton({.client = karim, .status = ExpirationStatus::warning}));
        QVERIFY(openCard());
        // The card starts on the applied client.
        QVERIFY(picker()->chosenTile());
        QCOMPARE(picker()->chosenTile()->client().id, QString("dz2"));
        QCOMPARE(button_->badge()->text(), QString("2"));
        // Clearing in the picker touches the client part alone: the stage stays and the badge goes
        // from 2 to 1.
        QTest::mouseClick(picker()->clearButton(), Qt::LeftButton);
        QVERIFY(!button_->filters().client);
        QCOMPARE(button_->filters().status, std::optional<ExpirationStatus>(ExpirationStatus::warning));
        QCOMPARE(button_->badge()->text(), QString("1"));
        QVERIFY(!picker()->chosenTile());
    }

    // A long name takes two lines on the chosen client's card, which is then
    // taller than the search field that follows "Clear All".
    void clearAllThenOutsideAppliesNothing_data() {
        QTest::addColumn<QString>("lastName");
        QTest::newRow("short name") << "Bensaid";
        QTest::newRow("long name") << "Bensaid-Ould-Abdelkader-Benmoussa-Tlemcani";
    }
    void clearAllThenOutsideAppliesNothing() {
        QFETCH(QString, lastName);
        const Client karim = filterClient("dz2", "Karim", lastName, "+213550222222");
        const OrdersFilter applied{.client = karim, .status = ExpirationStatus::expired};
        QVERIFY(placeButton(applied));
        QVERIFY(openCard());
        // In place once it has come in.
        QTRY_VERIFY(!button_->cardEntry()->card()->graphicsEffect());
        // Taken in screen coordinates, and after the card has come to rest, because a position
        // read during the entrance would make the comparison below meaningless.
        const QPoint save = button_->saveButton()->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(button_->clearAllButton(), Qt::LeftButton);
        QCOMPARE(button_->filters(), OrdersFilter{});
        // The save button never rises towards the pointer that pressed "Clear All".
        QApplication::processEvents();
        // The events just processed gave the layout its chance to move things. y grows downwards,
        // so an equal or larger value means that the button stayed or sank.
        const QPoint after = button_->saveButton()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(after.x(), save.x());
        QVERIFY2(after.y() >= save.y(), qPrintable(QString("%1 -> %2").arg(save.y()).arg(after.y())));
        QVERIFY(!picker()->selectedClient());
        QVERIFY(!picker()->chosenTile());
        QCOMPARE(button_->statusField()->status(), std::nullopt);
        QVERIFY(button_->badge()->isHidden());

        // A press beside the card closes it and hands the board nothing.
        QTest::mouseClick(button_->cardEntry(), Qt::LeftButton, {}, QPoint(1390, 890));
        QVERIFY(!button_->cardEntry());
        QVERIFY(saved_.isEmpty());
        // The unsaved filter shows until the card opens again, from the applied one.
        QVERIFY(button_->badge()->isHidden());
        QVERIFY(openCard());
        // Opening starts from the applied filter and not from the cleared one, which was dropped
        // because it was not saved.
        QCOMPARE(button_->filters(), applied);
        QCOMPARE(button_->badge()->text(), QString("2"));
        QCOMPARE(picker()->selectedClient()->id, QString("dz2"));
        QCOMPARE(button_->statusField()->status(),
                 std::optional<ExpirationStatus>(ExpirationStatus::expired));
    }

    void cardGoesWithItsButton() {
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        // A QPointer turns null when its object is deleted, so the card can still be asked about
        // after its button has gone.
        QPointer<FilterCardOverlay> card = button_->cardEntry();
        // The board puts a fresh button in this one's place while the card is open.
        delete button_;
        button_ = nullptr;
        // Right after the deletion the card may be gone already or merely hidden. Both are
        // accepted, but it has to be deleted soon after.
        QVERIFY(!card || card->isHidden());
        QTRY_VERIFY(!card);
    }

    void pickerListsSearchesAndClears() {
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        FilterSearchClientWidgetState* search = picker();
        // Rows of 40: trunc(900 × 1.5 / 40) = 33 a page, so the whole store in one.
        QTRY_COMPARE_WITH_TIMEOUT(search->rows().rowCount(), 25, 10000);
        QTest::mouseClick(search->searchField()->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(search->overlay());
        // With rows of 40 the second row would start at 40; the 4 px more are the list's own
        // spacing.
        QCOMPARE(search->overlay()->list()->visualRect(search->overlay()->list()->model()->index(1, 0)).top(),
                 44);

        // Nothing typed, nothing chosen: the order button alone.
        QVERIFY(!search->orderButton()->isHidden());
        QVERIFY(search->clearButton()->isHidden());
        // "Karim" is the one stored first name that starts with these letters. Waiting for the
        // loading flag too keeps the next step from running into a search that is still going on.
        QTest::keyClicks(search->searchField()->lineEdit(), "Kar");
        QTRY_VERIFY_WITH_TIMEOUT(idsOf(search->rows().items()) == QStringList{"dz2"} && !search->loading,
                                 10000);
        QTRY_VERIFY(!search->clearButton()->isHidden());
        QVERIFY(search->orderButton()->isHidden());
        QCOMPARE(search->suffixWidth(), 40);

        // Clearing with text and nothing chosen reports none and closes the list.
        QTest::mouseClick(search->clearButton(), Qt::LeftButton);
        QCOMPARE(search->searchField()->lineEdit()->text(), QString());
        QVERIFY(!search->overlay());
        QVERIFY(!button_->filters().client);
        QTRY_VERIFY(!search->orderButton()->isHidden());
        // The whole list comes back by itself once the text is gone, without the field being
        // clicked again.
        QTRY_COMPARE_WITH_TIMEOUT(search->rows().rowCount(), 25, 10000);
    }

    void pickerByPhoneShowsTheDialCode() {
        // Chosen before the card is built, so the picker starts out searching by number.
        orderBy(ClientOrderBy::phoneNumber);
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        FilterSearchClientWidgetState* search = picker();
        // The country comes from the faked lookup and arrives some time after the field, hence the
        // long wait.
        QTRY_COMPARE_WITH_TIMEOUT(search->searchField()->dialCountry().isoCode, QString("DZ"), 10000);
        QTRY_VERIFY(search->searchField()->phoneCodePicker()->isVisible());
        // The room at the field's end is 40 with one button; the dial code adds to it but may not
        // take it past 100.
        QVERIFY(search->suffixWidth() > 40);
        QVERIFY(search->suffixWidth() <= 100);
        QTest::mouseClick(search->searchField()->lineEdit(), Qt::LeftButton);
        // Typed the national way. With Algeria's +213 in place of the leading 0 this becomes
        // +213550, the start of dz1 and dz2, while the "Amel" numbers start with +21366.
        QTest::keyClicks(search->searchField()->lineEdit(), "0550");
        QTRY_VERIFY_WITH_TIMEOUT(
            idsOf(search->rows().items()) == (QStringList{"dz1", "dz2"}) && !search->loading, 10000);
        // The chosen client's card shows its number, selectable; the dial code goes with the field.
        chooseRow("dz1");
        QTRY_VERIFY(search->chosenTile());
        QVERIFY(search->chosenTile()->phoneLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(search->chosenTile()->phoneLabel()->text(), QString("0550 11 11 11"));
        QCOMPARE(search->suffixWidth(), 40);
        QCOMPARE(button_->filters().client->id, QString("dz1"));
    }

    void longPressOnOrderFlipsLikeADoubleClick() {
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        FilterSearchClientWidgetState* search = picker();
        ClientOrderButton* order = search->orderButton();
        // The restart count is read once the first listing has ended, so the long press can be
        // shown to add exactly one.
        QTRY_VERIFY(!search->loading);
        const int restarts = search->restarts();
        QTest::mousePress(order, Qt::LeftButton);
        // Held 150 ms beyond the limit, so a slow timer does not turn the long press into a plain
        // click.
        QTest::qWait(ClientOrderButton::kLongPressMs + 150);
        QTest::mouseRelease(order, Qt::LeftButton);
        QVERIFY(search->descending());
        QCOMPARE(search->restarts(), restarts + 1);
        // The release ends the long press: no menu opens.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // The wait was longer than the double-click interval, so a menu held back to rule out a
        // second click would be open by now.
        QVERIFY(!order->orderMenu()->isVisible());
        QTest::mouseDClick(order, Qt::LeftButton);
        QVERIFY(!search->descending());
        // Back in ascending order am00 leads again; descending, the list would start with Yacine.
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(search->rows().items()).value(0), QString("am00"), 10000);
    }

    void chosenClientWithoutAvatarShowsTheHandshake() {
        const Client nadia = filterClient("np", "Nadia", "Sansnumero", "");
        // The client comes in as the applied filter, so the card shows its tile straight away and
        // no row needs to be chosen.
        QVERIFY(placeButton({.client = nadia}));
        QVERIFY(openCard());
        FilterClientListTile* tile = picker()->chosenTile();
        QVERIFY(tile);
        QVERIFY(tile->phoneLabel()->isHidden());
        QCOMPARE(tile->avatarBox()->size(), QSize(40, 40));
        const QLabel* emoji = tile->avatar()->findChild<QLabel*>();
        QVERIFY(emoji);
        QCOMPARE(emoji->text(), QString("🤝"));
    }

    void textsFollowTheLanguage_data() { addLanguageRows({"fr", "ar"}); }

    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QVERIFY(placeButton({}));
        QVERIFY(openCard());
        // The language changes while the card is open, so the texts have to be renewed in widgets
        // that already exist.
        useInterfaceLanguage(language);
        // Guards the checks below: if the translation were the same as the English text, a label
        // that had not changed would pass too.
        QVERIFY(MyString::tr("Clear All") != "Clear All");
        QTRY_COMPARE(button_->clearAllButton()->text(), MyString::tr("Clear All"));
        QTRY_COMPARE(button_->statusField()->valueLabel()->text(),
                     QString("☠️ ") + MyString::tr("Select Expiration Date Status"));
        QCOMPARE(button_->cardEntry()->layoutDirection(), directionOf(language));
        useInterfaceLanguage("en");
    }
};

// Makes the QApplication and runs the private slots. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its meta-object code in the same unit.
QTEST_MAIN(OrdersFilterTest)
#include "tst_orders_filter.moc"
