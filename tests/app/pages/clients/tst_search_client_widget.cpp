/*
 * Drives the client picker through real mouse and key events and checks its list, its reports and
 * its layout. initTestCase() fills one back end that the whole run shares; each test then calls
 * openPicker() for a new window and reads the picker's state through picker_. Work such as loading
 * finishes later, so results are awaited with waitForRows() or the QTRY macros before they are
 * compared. The sort order is stored outside the picker and outlives it, so a test that needs
 * another order sets it before openPicker(), and cleanup() puts the first name order back.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "extensions/my_string.h"
#include "interceptors/web_service_settings.h"
#include "models/client_order_by.h"
#include "pages/home/clients/client_list_tile.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/search_client_widget.h"
#include "pages/home/picker_list_message.h"
#include "pages/settings/settling_bar.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/phone_code_picker.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/click_on_top.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/interface_language.h"

using engine::DateTime;
using namespace std::chrono_literals;
using namespace testing;

namespace {

struct Named {
    QString id, firstName, lastName, phone;
};

// 25 clients; 21 first names start with "Am", more than the 18 a page of a
// 900-high window holds. Phones: four in +213550, one in +330550.
QList<Named> namedClients() {
    QList<Named> clients;
    // Ids and last names are padded to two digits, first names are not, so the three sort
    // differently. By first name the list runs Amel0, Amel1, Amel10, as text does. Last names
    // count down while ids count up: am00 is Lastname24 and am20 is Lastname04.
    for (int i = 0; i < 21; ++i)
        clients.append({QStringLiteral("am%1").arg(i, 2, 10, QChar('0')), QStringLiteral("Amel%1").arg(i),
                        QStringLiteral("Lastname%1").arg(24 - i, 2, 10, QChar('0')),
                        QStringLiteral("+21366%1").arg(1000000 + i)});
    clients.append({"dz1", "Yacine", "Benali", "+213550111111"});
    clients.append({"dz2", "Karim", "Bensaid", "+213550222222"});
    clients.append({"dz3", "Omar", "Cherif", "+213550333333"});
    clients.append({"fr1", "Claire", "Dubois", "+33055044444"});
    return clients;
}

// The index sets the creation time, one hour apart per client, so no two of them share one. The id
// serves both as a field of the client and as the last part of its path, and the two must agree.
engine::db::Write written(const Named& named, int index) {
    const Client client{.id = named.id,
                        .storeID = "s1",
                        .firstName = named.firstName,
                        .lastName = named.lastName,
                        .phoneNumber = named.phone,
                        .createdAt = DateTime::utc(2024, 1, 1).add(std::chrono::hours(index))};
    return {engine::db::WriteKind::Set, "stores/s1/clients/" + named.id, client.json().toMap()};
}

// Keeps the order of the list, so comparing two results checks the sorting as well as the content.
QStringList idsOf(const QList<Client>& clients) {
    QStringList ids;
    for (const Client& client : clients) ids << client.id;
    return ids;
}

}  // namespace

// The client picker alone in a 1400 × 900 window, for an employee of "Feu
// Stop" on a whole temporary back end holding the clients above; the
// address lookup places the computer in Algeria.
class SearchClientWidgetTest : public QObject {
    Q_OBJECT

    FakeWebServer ipService_;
    // Made once in initTestCase() and shared by every test, so a client changed by one test would
    // stay changed for the next.
    std::unique_ptr<RoutingFixture> fixture_;
    // Owns the picker as its child: resetting the window deletes the picker too, and picker_ must
    // not be used after that until it is set again.
    std::unique_ptr<QWidget> window_;
    SearchClientWidgetState* picker_ = nullptr;
    // What onChanged delivered since the last openPicker(), oldest first. An entry without a
    // client means that the choice was cleared.
    QList<std::optional<Client>> reported_;

    // A fresh picker, its first page in.
    SearchClientWidgetState* openPicker(std::optional<Client> chosen = std::nullopt) {
        // The old window goes before the reports are emptied, so nothing that its picker might
        // report while closing is counted for the new one.
        window_.reset();
        reported_.clear();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        picker_ = new SearchClientWidgetState(
            {.client = std::move(chosen),
             .onChanged = [this](std::optional<Client> client) { reported_.append(std::move(client)); },
             .key = "r1"},
            window_.get());
        layout->addWidget(picker_);
        // The stretch takes the spare height, which keeps the picker at the top and leaves room
        // under it for the list.
        layout->addStretch();
        window_->resize(1400, 900);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        // The first page loads without any focus, so rows are awaited here while the list is still
        // closed. Null is returned if the window is not exposed or no row comes within ten
        // seconds; callers wrap the call in QVERIFY to stop there.
        const bool loaded = QTest::qWaitFor([&] { return picker_->rows().rowCount() > 0; }, 10000);
        return loaded ? picker_ : nullptr;
    }

    QLineEdit* line() const { return picker_->searchField()->lineEdit(); }

    // A failed check in this helper returns from the helper alone; the calling test is marked as
    // failed but runs on.
    void focusField() {
        QTest::mouseClick(line(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(picker_->overlay(), 5000);
    }

    // Types into the field and waits until the list holds the clients of that search.
    void search(const QString& text) {
        // Emptying the line first makes the new text replace an earlier search instead of
        // extending it. The call returns once the keys are sent, so callers go on to wait for the
        // rows or for the empty message.
        line()->clear();
        QTest::keyClicks(line(), text);
    }

    void waitForRows(const QStringList& ids) {
        // The ids must match in number and order, and loading must be over, so rows that an
        // earlier search left behind do not pass while a new one is running.
        const auto shown = [&] { return idsOf(picker_->rows().items()) == ids && !picker_->loading; };
        // After a timeout QCOMPARE is used for its message, which says where the two lists differ.
        if (!QTest::qWaitFor(shown, 10000)) QCOMPARE(idsOf(picker_->rows().items()), ids);
    }

    // The country the address lookup gave, so it cannot come after one chosen here.
    void waitForLookedUpCountry() {
        QTRY_COMPARE_WITH_TIMEOUT(picker_->searchField()->dialCountry().isoCode, QString("DZ"), 10000);
    }

    // Needs the phone code picker, so callers set the phone number order before they open the
    // client picker. The country is chosen through the dialog's own code, without clicks.
    void useCountry(const QString& isoCode) {
        PhoneCodePicker* codes = picker_->searchField()->phoneCodePicker();
        QVERIFY(codes);
        codes->openCountryDialog();
        QVERIFY(codes->countryDialog());
        codes->countryDialog()->choose(isoCode);
        QTRY_COMPARE(picker_->searchField()->dialCountry().isoCode, isoCode);
    }

    void orderBy(ClientOrderBy order) {
        // The new order is awaited because a picker opened too early could still read the old one.
        ClientOrderBy::storeValue().add(order);
        QTRY_COMPARE(ClientOrderBy::value(), order);
    }

    // Works out the expected ids from the test data alone, apart from the picker. The count is
    // applied after sorting and may exceed the number of clients: 25 or more gives them all.
    static QStringList sortedIds(std::function<QString(const Named&)> key, int count) {
        QList<Named> clients = namedClients();
        std::ranges::sort(clients, [&](const Named& a, const Named& b) { return key(a) < key(b); });
        QStringList ids;
        for (int i = 0; i < std::min(count, int(clients.size())); ++i) ids << clients[i].id;
        return ids;
    }

private slots:
    void initTestCase() {
        ipService_.setAnswer("/country", FakeAnswer::text("DZ"));
        // The address of the fake service is set before the fixture is built, so a lookup started
        // from then on reaches it.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/ipGeolocation", ipService_.url("/").toString()}});
        fixture_ = std::make_unique<RoutingFixture>();
        engine::db::Batch batch;
        const QList<Named> clients = namedClients();
        for (int i = 0; i < clients.size(); ++i) batch.append(written(clients[i], i));
        fixture_->commitOutside(batch);
        QVERIFY(fixture_->enter("employee", "s1"));
    }

    void cleanup() {
        // The picker is gone before the order changes back, so no live list reloads because of it.
        window_.reset();
        picker_ = nullptr;
        orderBy(ClientOrderBy::firstName);
    }

    void cleanupTestCase() {
        // The window goes before the fixture, as its picker lists clients from the fixture's back
        // end.
        window_.reset();
        fixture_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }

    void focusOpensFirstPageInStoredOrderAscending() {
        orderBy(ClientOrderBy::lastName);
        QVERIFY(openPicker());
        QVERIFY(!picker_->overlay());
        focusField();
        QVERIFY(!picker_->descending());
        // trunc(900 × 1.5 / 75) rows.
        waitForRows(sortedIds([](const Named& c) { return c.lastName; }, 18));
        QVERIFY(picker_->overlay()->list()->isVisible());
        QVERIFY(!picker_->overlay()->emptyMessage()->isVisible());
        QVERIFY(!picker_->overlay()->errorMessage()->isVisible());
        // The card opens under the field, as wide as it.
        const QRect card = picker_->overlay()->card()->geometry();
        // The field's card is mapped to window coordinates to compare it with the list's card.
        // QRect::bottom() is top plus height minus one, so bottom() + 1 is the first pixel row
        // under the field.
        const QRect field = QRect(picker_->card()->mapTo(window_.get(), QPoint()), picker_->card()->size());
        QTRY_COMPARE(picker_->overlay()->card()->geometry().top(), field.bottom() + 1);
        QCOMPARE(card.left(), field.left());
        QCOMPARE(card.width(), field.width());

        // A flipped direction starts the list again, from the other end.
        picker_->orderButton()->flip();
        QVERIFY(picker_->descending());
        // All 25 are sorted and reversed before the cut. Cutting to 18 first would reverse the
        // wrong page: the right one starts at am00 (Lastname24) and ends at am17 (Lastname07),
        // without the four other clients.
        QStringList descendingIds = sortedIds([](const Named& c) { return c.lastName; }, 25);
        std::ranges::reverse(descendingIds);
        waitForRows(descendingIds.mid(0, 18));
    }

    void searchIsOnePageOfEveryMatch() {
        QVERIFY(openPicker());
        focusField();
        search("Am");
        // The ids of the wanted clients all contain "am", so the filter drops the dz and fr ones
        // and leaves 21, three more than an unsearched page holds.
        waitForRows(sortedIds([](const Named& c) { return c.firstName; }, 25).filter("am"));
        QCOMPARE(picker_->rows().rowCount(), 21);
        // A further page, as the list's own trigger asks it, brings nothing more.
        const int restarts = picker_->restarts();
        PageState::dispatchScroll(picker_->card(), {picker_->card(), 0, 0});
        QTRY_VERIFY(picker_->reachedEnd);
        QCOMPARE(picker_->rows().rowCount(), 21);
        QCOMPARE(picker_->restarts(), restarts);
        // Case as stored: "am" matches nobody.
        search("am");
        QTRY_VERIFY_WITH_TIMEOUT(picker_->overlay()->emptyMessage()->isVisible(), 10000);
        QCOMPARE(picker_->rows().rowCount(), 0);
        // Its icon stands just over its text, the two in the middle of the message.
        PickerListMessage* empty = picker_->overlay()->emptyMessage();
        // Waits until the message has been given its real height; in a very low one the centring
        // check below would pass wherever the icon and text stood.
        QTRY_VERIFY(empty->height() > 3 * PickerListMessage::kIconSize);
        const QRect icon = empty->iconLabel()->geometry();
        const QRect text = empty->textLabel()->geometry();
        QVERIFY2(text.top() - icon.bottom() <= 30, qPrintable(QString::number(text.top() - icon.bottom())));
        // Compares the middle of the icon and text together with the middle of the message. With a
        // height of 600, an icon top at 280 and a text bottom at 340, the middles are 310 and 300,
        // which is within the 20 pixels allowed.
        QVERIFY(std::abs((icon.top() + text.bottom()) / 2 - empty->height() / 2) <= 20);
    }

    void phoneSearch_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("typed");
        // The text left in the field after typing, which differs from the typed one where
        // characters are refused. An empty "listed" makes the test wait for the empty message
        // instead of rows.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("Algeria drops the leading zero") << "DZ"
                                                        << "0550"
                                                        << "0550" << QStringList{"dz1", "dz2", "dz3"};
        QTest::newRow("Algeria without a leading zero") << "DZ"
                                                        << "55022"
                                                        << "55022" << QStringList{"dz2"};
        QTest::newRow("letters refused") << "DZ"
                                         << "05a5b0"
                                         << "0550" << QStringList{"dz1", "dz2", "dz3"};
        // Nine digits stay, 055011111. Without the zero the search is +21355011111, which
        // +213550111111 starts with, so dz1 is still found.
        QTest::newRow("Algeria refuses a tenth digit") << "DZ"
                                                       << "0550111111"
                                                       << "055011111" << QStringList{"dz1"};
        QTest::newRow("France keeps the zero") << "FR"
                                               << "0550"
                                               << "0550" << QStringList{"fr1"};
        // Ten of the eleven digits stay, giving +330550444441. That is one digit longer than the
        // number of fr1, +33055044444, so nothing starts with it.
        QTest::newRow("France takes ten digits") << "FR"
                                                 << "05504444412"
                                                 << "0550444441" << QStringList{};
    }

    void phoneSearch() {
        QFETCH(QString, country);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QStringList, listed);
        orderBy(ClientOrderBy::phoneNumber);
        QVERIFY(openPicker());
        waitForLookedUpCountry();
        useCountry(country);
        focusField();
        search(typed);
        // Checked without waiting, since refused characters must be gone as soon as the keys are
        // handled.
        QCOMPARE(line()->text(), kept);
        if (listed.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(picker_->overlay()->emptyMessage()->isVisible(), 10000);
            QCOMPARE(picker_->rows().rowCount(), 0);
        } else {
            waitForRows(listed);
        }
    }

    void dialCountryRestartsOnlyWithText() {
        orderBy(ClientOrderBy::phoneNumber);
        QVERIFY(openPicker());
        waitForLookedUpCountry();
        // The first load must be over before the count is read, or a restart still under way could
        // be blamed on the country change.
        QTRY_VERIFY(!picker_->loading);
        int restarts = picker_->restarts();
        // A reported country restarts the list at once, if at all.
        useCountry("FR");
        QCOMPARE(picker_->restarts(), restarts);

        focusField();
        search("0550");
        waitForRows({"fr1"});
        restarts = picker_->restarts();
        // The text stays 0550 while its meaning changes: +330550 found fr1, and with the zero
        // dropped +213550 finds the three Algerian numbers. Exactly one restart is expected for
        // it.
        useCountry("DZ");
        QTRY_COMPARE(picker_->restarts(), restarts + 1);
        waitForRows({"dz1", "dz2", "dz3"});
    }

    void choosingReportsTheClientAndShowsItsTile() {
        QVERIFY(openPicker());
        focusField();
        waitForRows(sortedIds([](const Named& c) { return c.firstName; }, 18));
        QListView* list = picker_->overlay()->list();
        const QModelIndex third = list->model()->index(2, 0);
        // Copied before the click, as the rows may change once a client is chosen. By first name
        // the third row is Amel10, which is am10.
        const Client expected = picker_->rows().itemAt(2);
        // Rows are painted by the view and are no widgets of their own, so the click goes to the
        // viewport, whose coordinates visualRect() uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());

        QCOMPARE(reported_.size(), 1);
        QVERIFY(reported_.front());
        QCOMPARE(reported_.front()->id, expected.id);
        QCOMPARE(picker_->selectedClient()->id, expected.id);
        QTRY_VERIFY(!picker_->overlay());
        QVERIFY(picker_->chosenTile());
        QTRY_VERIFY(picker_->chosenTile()->isVisible());
        QCOMPARE(picker_->chosenTile()->client().id, expected.id);
        // The label stays above the chosen client; the search row goes.
        QVERIFY(picker_->searchField()->label()->isVisible());
        QLabel* label = picker_->searchField()->label();
        // Both points are mapped into the picker. The label's height gives the row just under it,
        // so a tile that touches the label still passes.
        QTRY_VERIFY(label->mapTo(picker_, QPoint(0, label->height())).y() <=
                    picker_->chosenTile()->mapTo(picker_, QPoint()).y());
        QVERIFY(!picker_->searchField()->lineEdit()->isVisible());
        QTRY_VERIFY(picker_->clearButton()->isVisible());

        // Opened again (by the order button's menu, say), the chosen row is marked.
        picker_->_showOverlay();
        QTRY_VERIFY(picker_->overlay()->list()->selectionModel()->isRowSelected(2));

        // Clearing brings the field back and reports none.
        picker_->_removeOverlay();
        QTest::mouseClick(picker_->clearButton(), Qt::LeftButton);
        QCOMPARE(reported_.size(), 2);
        QVERIFY(!reported_.back());
        QTRY_VERIFY(picker_->searchField()->lineEdit()->isVisible());
        QVERIFY(picker_->searchField()->label()->isVisible());
        QVERIFY(!picker_->selectedClient());
    }

    void startsWithTheGivenClientAndReportsNothing() {
        Client given{.id = "dz1",
                     .storeID = "s1",
                     .firstName = "Yacine",
                     .lastName = "Benali",
                     .phoneNumber = "+213550111111"};
        // The given client has the id of a stored one, but handing it over at the start is no
        // choice by the user, so onChanged must stay silent.
        QVERIFY(openPicker(given));
        QVERIFY(reported_.isEmpty());
        QTRY_VERIFY(picker_->chosenTile() && picker_->chosenTile()->isVisible());
        QCOMPARE(picker_->chosenTile()->client().id, QString("dz1"));
        QVERIFY(picker_->searchField()->label()->isVisible());
        QVERIFY(!picker_->searchField()->lineEdit()->isVisible());
    }

    void clearWithTextAndNothingChosenReportsNone() {
        QVERIFY(openPicker());
        QVERIFY(!picker_->clearButton()->isVisible());
        QTest::keyClicks(line(), "Karim");
        QTRY_VERIFY(picker_->clearButton()->isVisible());
        // Typing may have opened the list, which would take the first tap for itself.
        picker_->_removeOverlay();
        QTest::mouseClick(picker_->clearButton(), Qt::LeftButton);
        QCOMPARE(line()->text(), QString());
        // Clearing reports an empty choice once even though no client had been chosen before.
        QCOMPARE(reported_.size(), 1);
        QVERIFY(!reported_.front());
        QTRY_VERIFY(!picker_->clearButton()->isVisible());
    }

    void tapWhileOpenOnlyCloses_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("field") << "field";
        QTest::newRow("clear button") << "clear";
        QTest::newRow("order button") << "order";
        QTest::newRow("beside the picker") << "window";
    }

    void tapWhileOpenOnlyCloses() {
        QFETCH(QString, target);
        QVERIFY(openPicker());
        focusField();
        QTest::keyClicks(line(), "Kar");
        // The one row of the search, so the press beside the card misses it.
        waitForRows({"dz2"});
        QVERIFY(picker_->clearButton()->isVisible());
        // Kept for comparison, since a tap that reached the order button would flip it. In the
        // same way the unchanged text and the empty reports below show that the clear button did
        // not act.
        const bool descending = picker_->descending();
        QWidget* pressed = target == "field"   ? static_cast<QWidget*>(line())
                           : target == "clear" ? static_cast<QWidget*>(picker_->clearButton())
                           : target == "order" ? static_cast<QWidget*>(picker_->orderButton())
                                               : nullptr;
        if (pressed) {
            // QTest::mouseClick would hand the event straight to the widget named, even one lying
            // under the overlay, and so get past the very thing tested here.
            clickOnTop(pressed);
        } else {
            // Below the list's card, near the window's bottom.
            QTest::mouseClick(window_->childAt(20, 880), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_VERIFY(!picker_->overlay());
        QCOMPARE(line()->text(), QString("Kar"));
        QCOMPARE(picker_->descending(), descending);
        QVERIFY(reported_.isEmpty());
        QVERIFY(!line()->hasFocus());
        QVERIFY(!picker_->focused());
    }

    void pressOnCardBesideRowsKeepsItOpen() {
        QVERIFY(openPicker());
        focusField();
        QTest::keyClicks(line(), "Yac");
        waitForRows({"dz1"});
        // The loading bar at the card's top is no row.
        QWidget* bar = picker_->overlay()->progress();
        QTRY_VERIFY(bar->isVisible());
        clickOnTop(bar);
        QVERIFY(picker_->overlay());
        QVERIFY(reported_.isEmpty());
    }

    void textsFollowTheLanguage_data() { addLanguageRows({"fr", "ar"}); }

    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        useInterfaceLanguage("en");
        QVERIFY(openPicker());
        focusField();
        // No first name starts with "Zz", so the empty message shows and its text can be followed
        // through the language change.
        search("Zz");
        QTRY_VERIFY_WITH_TIMEOUT(picker_->overlay()->emptyMessage()->isVisible(), 10000);
        QCOMPARE(picker_->overlay()->emptyMessage()->text(), QString("Empty List"));
        const QString englishHint = line()->placeholderText();

        useInterfaceLanguage(language);
        // Makes sure that the language has its own text; otherwise the comparison after it would
        // pass with the English one still showing.
        QVERIFY(MyString::tr("Empty List") != "Empty List");
        QTRY_COMPARE(picker_->overlay()->emptyMessage()->text(), MyString::tr("Empty List"));
        QTRY_COMPARE(line()->placeholderText(), MyString::tr("Search clients"));
        QVERIFY(line()->placeholderText() != englishHint);
        QCOMPARE(picker_->clearButton()->toolTip(), MyString::tr("Clear"));
        QCOMPARE(picker_->overlay()->list()->layoutDirection(), directionOf(language));
        // The language holds for the whole program, so English is set again for whatever runs
        // next.
        useInterfaceLanguage("en");
    }
};

// Runs the private slots in the order they are declared, with each _data slot supplying the rows
// of its test. The .moc include has to follow because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(SearchClientWidgetTest)
#include "tst_search_client_widget.moc"
