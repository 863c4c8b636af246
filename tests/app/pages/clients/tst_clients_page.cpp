/*
 * Drives the clients page inside the app's router and checks what it shows, opens, copies, shares
 * and deletes. A test usually seeds clients in store s1, opens a location as one member at a
 * chosen width, and then polls until the page has settled, since chunks arrive asynchronously. A
 * second signed-in device makes changes from outside the page. The back end lives through the
 * whole run, so cleanup deletes the seeded clients after each test and resets the app-wide order,
 * language and brightness. Tests that start a list again must read its restart count before they
 * act.
 */
#include <ZXing/ReadBarcode.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QUrlQuery>
#include <QtTest>
#include <memory>
#include <optional>

#include "extensions/my_string.h"
#include "models/country_table.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_row_menu.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_share_sheet.h"
#include "pages/home/clients/clients_page.h"
#include "pages/settings/settling_bar.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "shared/folding_fab.h"
#include "shared/list/list_message.h"
#include "shared/modal_sheet.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/phone_code_picker.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/desktop_share.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"

using namespace testing;
using engine::db::WriteKind;
using namespace std::chrono_literals;

namespace {

// The texts of the QR codes in the widget as drawn; light codes on dark
// are read once inverted, as phone cameras read them.
QStringList qrCodesIn(QWidget* widget, bool lightOnDark) {
    // Eight-bit grayscale gives one byte per pixel, the layout that ImageFormat::Lum below
    // describes.
    QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    if (lightOnDark) drawn.invertPixels();
    // The view only points into the pixels of the image, so the image must outlive the read. The
    // row length is passed because QImage pads rows to four bytes: a row 301 pixels wide takes
    // 304.
    const ZXing::ImageView view(drawn.constBits(), drawn.width(), drawn.height(), ZXing::ImageFormat::Lum,
                                int(drawn.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode)))
        texts << QString::fromStdString(result.text());
    return texts;
}

// The number ends in the last three characters of the id, so "d001" gives "+213550000001". Ids
// should end in three digits; the search test uses ids like "s01" and therefore sets the numbers
// itself. All these clients share one creation time, so that order cannot tell them apart.
Client seededClient(const QString& id, const QString& first, const QString& last) {
    return {.id = id,
            .storeID = "s1",
            .firstName = first,
            .lastName = last,
            .phoneNumber = "+213550000" + id.right(3),
            .createdAt = engine::DateTime::utc(2024, 1, 1)};
}

}  // namespace

// The clients page and what it does for the pages around it, in the app's
// router on a whole temporary back end with a member of every role.
class ClientsPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    std::optional<DesktopShare> share_;
    // Ids that cleanup deletes from the store. A test that writes a client without going through
    // seed has to add its id here.
    QStringList seeded_;
    // Not owned: the device belongs to the fixture's back end and is valid only as long as the
    // fixture.
    Device* office_ = nullptr;

    // Gives null when the member cannot enter the store, so callers verify the window before using
    // it.
    QWidget* openRouter(const QString& who, const QString& location, int width) {
        if (!fixture_->enter(who, "s1")) return nullptr;
        window_ = showAppRouter(window_, location, width);
        // The host is attached to the new window, where openToasts and toastTitled look it up with
        // findChild.
        new ToastHost(window_.get());
        return window_.get();
    }
    // Writes all clients in one batch and notes their ids for cleanup. Tests call it before
    // opening the page, so the first page already holds them.
    void seed(const QList<Client>& clients) {
        engine::db::Batch batch;
        for (const Client& c : clients) {
            batch.append({WriteKind::Set, "stores/s1/clients/" + c.id, c.json().toMap()});
            seeded_ << c.id;
        }
        fixture_->commitOutside(batch);
    }
    // The page for the member in a window of that size, once its first page has come.
    ClientsPageState* openPage(const QString& who, int width, int height = 900) {
        QWidget* window = openRouter(who, "/clients", width);
        if (!window) return nullptr;
        // The router is given only a width; the height set here decides how many clients make up a
        // page.
        window->resize(width, height);
        ClientsPageState* page = nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                // Looked up again on each poll, since the router may not have built the page yet.
                page = window->findChild<ClientsPageState*>();
                return page && page->isVisible() && settled(page);
            },
            10000);
        return loaded ? page : nullptr;
    }
    // The list has its chunks and shows them all.
    static bool settled(ClientsPageState* page) {
        // The arrived chunk is needed for an empty store: before anything has loaded, zero rows
        // would already equal a count of zero.
        return page->arrivedChunks() > 0 && !page->loading && page->model().rowCount() == page->count();
    }
    // Flings to the end of the list until its end is reached.
    static bool scrollToEnd(ClientsPageState* page) {
        QScrollBar* bar = page->listView()->verticalScrollBar();
        return QTest::qWaitFor(
            [&] {
                // Each new chunk makes the list longer, so the bar is sent to its new maximum
                // again and again, but not while a chunk is still loading.
                if (!page->loading) bar->setValue(bar->maximum());
                return page->reachedEnd && settled(page);
            },
            10000);
    }
    // Reads the model and not the viewport, so rows scrolled out of sight count too.
    static QStringList shownIds(ClientsPageState* page) {
        QStringList ids;
        for (int row = 0; row < page->model().rowCount(); ++row) ids << page->model().idAt(row);
        return ids;
    }
    // Waits for the list started again to show its first page.
    static bool restarted(ClientsPageState* page, int restartsBefore) {
        // The caller takes the count before its action. Waiting for settled alone could succeed at
        // once on the old list.
        return QTest::qWaitFor([&] { return page->restarts() > restartsBefore && settled(page); }, 10000);
    }

    // Asks the back end and not the page, so it tells whether the document itself is still there.
    bool stored(const QString& id) { return fixture_->storedDocument("stores/s1/clients/" + id).has_value(); }
    // A card may still be held by the host after it has closed, so only open ones count, and only
    // those whose title is a label.
    QStringList openToasts() const {
        QStringList titles;
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }
    // Null when no open toast has that title; callers wait until it is found before they press its
    // button.
    ToastCard* toastTitled(const QString& title) const {
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* label = qobject_cast<QLabel*>(card->title());
                    label && label->text() == title && card->item()->isOpen())
                    return card;
        return nullptr;
    }
    // The client the editor's route was given.
    static Client openedClient() {
        // Takes the first matched route whose extra holds a client. If none does, the result is a
        // default client whose id matches no opened one, so the caller can keep polling.
        for (const RouteMatch& match : RoutingService::router()->currentConfiguration())
            if (match.state.extra.canConvert<Client>()) return match.state.extra.value<Client>();
        return {};
    }
    static QString currentPath() {
        // Without a router the path is empty, which lets a test poll this before routing is ready.
        return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        share_.emplace();
        // Another computer of the same store, where the owner is signed in.
        office_ = &fixture_->backend->addDevice();
        office_->signIn(fixture_->emails.value("owner"));
    }
    // Runs after every test and every data row, also when one has failed, so the next one starts
    // from the same state.
    void cleanup() {
        // The window goes first, so no widget of the app is left using the router when the routing
        // service is reset.
        window_.reset();
        RoutingService::reset();
        Resp::isDark().add(false);
        useInterfaceLanguage("en");
        fixture_->ui.banners.clear();
        engine::db::Batch batch;
        // The exchange empties the member while the loop walks the old ids, so the next test
        // starts with none. A client the test has already deleted is simply deleted again.
        for (const QString& id : std::exchange(seeded_, {}))
            batch.append({WriteKind::Delete, "stores/s1/clients/" + id, {}});
        fixture_->commitOutside(batch);
        // Tests that set no order of their own rely on first name.
        ClientOrderBy::storeValue().add(ClientOrderBy::firstName);
    }
    void cleanupTestCase() {
        share_.reset();
        fixture_.reset();
    }

    // 25 clients by last name, descending: a first page of one and a half
    // windows, the next from the last one shown on scrolling, each client
    // once, and "The last client" once the end is reached.
    void clientsByLastNameDescendingListEachOnce() {
        QList<Client> clients;
        QStringList expected;
        for (int i = 1; i <= 25; ++i) {
            // Ids and names are padded with zeros because they compare as text: without them "Name
            // 10" would come before "Name 2".
            const QString id = QString("n%1").arg(i, 3, 10, QChar('0'));
            clients << seededClient(id, "Client", QString("Name %1").arg(i, 2, 10, QChar('0')));
            // Prepending builds the expected list backwards, from n025 down to n001.
            expected.prepend(id);
        }
        seed(clients);
        ClientOrderBy::storeValue().add(ClientOrderBy::lastName);
        ClientsPageState* page = openPage("manager", 500);
        QVERIFY(page);
        const int restarts = page->restarts();
        // The page opens ascending, and the flip to descending starts the list again.
        page->orderButton()->flip();
        QVERIFY(restarted(page, restarts));
        // 900 × 1.5 / 75 rows.
        QCOMPARE(shownIds(page), expected.mid(0, 18));
        // Seven of the 25 clients are still to come, so the end may not be announced yet.
        QVERIFY(!page->endMessage()->isVisible());
        QVERIFY(scrollToEnd(page));
        // The first page ends at n008. The next chunk starts at that client and holds it again, so
        // this also checks that it is not listed twice.
        QCOMPARE(shownIds(page), expected);
        QTRY_VERIFY(page->endMessage()->isVisible());
        QCOMPARE(page->endMessage()->textLabel()->text(), "The last client");
        QVERIFY(!page->emptyMessage()->isVisible());
    }

    // A client changed or added on another computer shows in its place at
    // once, without the list starting again.
    void changesFromAnotherComputerShowInPlace() {
        seed({seededClient("l001", "Amel", "A"), seededClient("l002", "Bilal", "B"),
              seededClient("l003", "Chahra", "C")});
        ClientsPageState* page = openPage("employee", 500);
        QVERIFY(page);
        QCOMPARE(shownIds(page), (QStringList{"l001", "l002", "l003"}));
        const int restarts = page->restarts();
        // Bouchra still sorts between Amel and Chahra, so the renamed client must stay in row 1.
        awaitTask(office_->database().commit({update("stores/s1/clients/l002", {{"firstName", "Bouchra"}})}));
        QTRY_COMPARE(page->model().itemAt(1).firstName, "Bouchra");
        Client added = seededClient("l004", "Bahia", "B");
        // Noted by hand, and before the commit, so cleanup removes the client even if a later
        // check fails.
        seeded_ << added.id;
        awaitTask(office_->database().commit({set("stores/s1/clients/l004", added.json().toMap())}));
        // Bahia comes after Amel and before Bouchra, so the new client lands in the second row and
        // not at the end.
        QTRY_COMPARE(shownIds(page), (QStringList{"l001", "l004", "l002", "l003"}));
        // An unchanged count shows that both changes were worked into the running list.
        QCOMPARE(page->restarts(), restarts);
    }

    // What a typed search finds: the ordered field's prefix, a phone number
    // in its stored form for the dial country, as one page of every match.
    void aSearchFindsThePrefixOfTheOrder_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("found");
        // These ten share one first name, so the row also fixes the order among equals: by id.
        // Their last names as text would put 10 before 2.
        const QStringList nadias{"s01", "s02", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "s10"};
        // The query becomes +213550, which begins only the numbers of s01 and s02; the other
        // Nadias have +213770.
        QTest::newRow("Algeria drops the zero") << int(ClientOrderBy::phoneNumber) << "DZ"
                                                << "0550"
                                                << "0550" << QStringList{"s01", "s02"};
        // Nine digits stay, and without the zero they give +21355000001. That begins +213550000011
        // of s01 but not +213550000022 of s02.
        QTest::newRow("Algeria refuses a 10th digit") << int(ClientOrderBy::phoneNumber) << "DZ"
                                                      << "0550000011"
                                                      << "055000001" << QStringList{"s01"};
        // The whole text goes behind +33 and finds s11. The number of s12 has the same digits
        // without the zero behind +213, so a search that ignored the chosen country would find s12
        // instead.
        QTest::newRow("France keeps the zero, 10 digits") << int(ClientOrderBy::phoneNumber) << "FR"
                                                          << "0612345678"
                                                          << "0612345678" << QStringList{"s11"};
        // Ten matches on pages of six show that a search is not cut at the page size, and "nadir"
        // must be missing.
        QTest::newRow("first name, case as stored, more than a page") << int(ClientOrderBy::firstName) << "DZ"
                                                                      << "Nad"
                                                                      << "Nad" << nadias;
    }
    void aSearchFindsThePrefixOfTheOrder() {
        QFETCH(int, order);
        QFETCH(QString, iso);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QStringList, found);
        QList<Client> clients;
        for (int i = 1; i <= 10; ++i) {
            Client c = seededClient(QString("s%1").arg(i, 2, 10, QChar('0')), "Nadia", QString::number(i));
            // Replaces the number made from the id, which for "s01" would contain a letter.
            c.phoneNumber = QString("+2137700000%1").arg(i, 2, 10, QChar('0'));
            clients << c;
        }
        // The first two clients move to +213550, so the phone searches can find them and leave out
        // the other Nadias.
        clients[0].phoneNumber = "+213550000011";
        clients[1].phoneNumber = "+213550000022";
        clients << seededClient("s11", "nadir", "Lower") << seededClient("s12", "Samir", "Other");
        // Indexes 10 and 11 are s11 and s12, appended after the ten Nadias.
        clients[10].phoneNumber = "+330612345678";
        clients[11].phoneNumber = "+213612345678";
        seed(clients);
        ClientOrderBy::storeValue().add(ClientOrderBy::Value(order));
        // Pages of 300 × 1.5 / 75 = 6 clients.
        ClientsPageState* page = openPage("carrier", 500, 300);
        QVERIFY(page);
        ClientSearchField* field = page->searchField();
        // Waits for the picker's own first country, so that it does not come in after the choice
        // made below.
        QTRY_COMPARE(field->dialCountry().isoCode, QString("DZ"));
        if (iso != "DZ") {
            field->phoneCodePicker()->openCountryDialog();
            emit field->phoneCodePicker()->countryDialog()->chosen(*CountryTable::byIsoCode(iso));
        }
        // Read after the country was chosen and before any key, so the restart waited for below
        // belongs to the typed search.
        const int restarts = page->restarts();
        QTest::keyClicks(field->lineEdit(), typed);
        QCOMPARE(field->lineEdit()->text(), kept);
        QVERIFY(restarted(page, restarts));
        QCOMPARE(shownIds(page), found);
        // Nothing more past the end of the matches.
        QVERIFY(scrollToEnd(page));
        QCOMPARE(shownIds(page), found);
    }

    // Choosing a dial country restarts a search at once, not an empty list.
    void aDialCountryRestartsOnlyASearch() {
        seed({seededClient("p001", "Amel", "A")});
        ClientOrderBy::storeValue().add(ClientOrderBy::phoneNumber);
        ClientsPageState* page = openPage("carrier", 500);
        QVERIFY(page);
        ClientSearchField* field = page->searchField();
        QTRY_COMPARE(field->dialCountry().isoCode, QString("DZ"));
        const auto choose = [&](const QString& iso) {
            field->phoneCodePicker()->openCountryDialog();
            emit field->phoneCodePicker()->countryDialog()->chosen(*CountryTable::byIsoCode(iso));
        };
        int restarts = page->restarts();
        // The report restarts a list, when it does, as it is heard.
        choose("FR");
        QCOMPARE(page->restarts(), restarts);
        // With France chosen this becomes +330550, which no client has, so the list starts again
        // and comes out empty.
        QTest::keyClicks(field->lineEdit(), "0550");
        QVERIFY(restarted(page, restarts));
        restarts = page->restarts();
        // The same text now means +213550 and finds p001, without another key being pressed.
        choose("DZ");
        QVERIFY(restarted(page, restarts));
        QCOMPARE(shownIds(page), QStringList{"p001"});
    }

    // A carrier sees the list without the add button, an employee with it;
    // a client never reaches the page.
    void theAddButtonAndThePageFollowTheRole_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("reaches");
        QTest::addColumn<bool>("add");
        QTest::newRow("carrier") << "carrier" << true << false;
        QTest::newRow("employee") << "employee" << true << true;
        QTest::newRow("owner") << "owner" << true << true;
        // The test returns early for this row, so its last column is not read.
        QTest::newRow("client") << "client" << false << false;
    }
    void theAddButtonAndThePageFollowTheRole() {
        QFETCH(QString, who);
        QFETCH(bool, reaches);
        QFETCH(bool, add);
        seed({seededClient("r001", "Amel", "A")});
        // Opened through openRouter because openPage would wait its full ten seconds for a page
        // that a client never gets.
        QWidget* window = openRouter(who, "/clients", 500);
        QVERIFY(window);
        if (!reaches) {
            // The router first has an empty path, so the redirect counts only once there is a path
            // and it is not the clients page.
            QTRY_VERIFY(!currentPath().isEmpty() && currentPath() != "/clients");
            QVERIFY(!window->findChild<ClientsPageState*>());
            return;
        }
        ClientsPageState* page = nullptr;
        QTRY_VERIFY((page = window->findChild<ClientsPageState*>()) && page->model().rowCount() == 1);
        // The width of 500 matters: on the desktop width the page hides this button whatever the
        // role.
        QTRY_COMPARE(page->addButton()->isVisible(), add);
        QCOMPARE(page->addButton()->text(), "Add client");
    }

    // The page's own texts follow a change of the interface language.
    void thePageFollowsTheLanguage() {
        // No clients are seeded, so the page settles with no rows and its empty message applies.
        ClientsPageState* page = openPage("employee", 500);
        QVERIFY(page);
        useInterfaceLanguage("fr");
        // The change reaches the page a little later, so the button's text is polled first and the
        // title is then read directly.
        QTRY_COMPARE(page->addButton()->text(), "Ajouter un client");
        QCOMPARE(page->title()->text(), "Clients");
        QTRY_COMPARE(page->searchField()->lineEdit()->placeholderText(), "Rechercher des clients");
        QCOMPARE(page->emptyMessage()->textLabel()->text(), "Liste vide");
        useInterfaceLanguage("ar");
        QTRY_COMPARE(page->addButton()->text(), "إضافة عميل");
        QCOMPARE(page->title()->text(), "العملاء");
        // Arabic also has to turn the layout around, not just the words.
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    }

    // The add button's label folds over the first 200 units of scrolling.
    void theAddLabelFoldsAsTheListScrolls() {
        QList<Client> clients;
        for (int i = 1; i <= 30; ++i)
            clients << seededClient(QString("f%1").arg(i, 3, 10, QChar('0')), "F", "F");
        seed(clients);
        ClientsPageState* page = openPage("employee", 500);
        QVERIFY(page);
        // The accessor gives a more general type, so the cast is needed to read the fold; it holds
        // only while the page's add button is a FoldingFab.
        auto* fab = static_cast<FoldingFab*>(page->addButton());
        QScrollBar* bar = page->listView()->verticalScrollBar();
        // Offset 250 must be reachable, or the bar would clamp it; waiting for more than 300
        // leaves room.
        QTRY_VERIFY(bar->maximum() > 300);
        // The fold is what is left of 200 units: offset 100 gives 0.5, offset 250 is past the end
        // and stays at 0, and going back to 0 gives 1 again.
        for (const auto& [offset, fold] : {std::pair{100, 0.5}, {250, 0.0}, {0, 1.0}}) {
            bar->setValue(offset);
            QTRY_COMPARE(fab->fold(), fold);
        }
    }

    // The row menu copies the phone number and the name, and "History"
    // opens the client's done requests on the request board.
    void theRowMenuCopiesAndOpensTheHistory() {
        const Client client = seededClient("m001", "Nadia", "Amrani");
        seed({client});
        ClientsPageState* page = openPage("manager", 500);
        QVERIFY(page);
        QCOMPARE(shownIds(page), QStringList{"m001"});
        const QPoint at = page->listView()->viewport()->mapToGlobal(QPoint(40, 20));
        // The menu is asked for directly, with a point in screen coordinates; the gestures that
        // open it have a test of their own.
        page->showMenu(0, at);
        ClientRowMenu* menu = nullptr;
        QTRY_VERIFY((menu = page->findChild<ClientRowMenu*>()) && menu->isVisible());
        QCOMPARE(menu->copyNameAction()->text(), "📋  Copy Name");
        // Triggering an action does not need a click in the menu, so one menu serves all three
        // actions. The name is checked before the phone number replaces it on the clipboard.
        menu->copyNameAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "Nadia Amrani");
        menu->copyPhoneAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), client.phoneNumber);
        menu->historyAction()->trigger();
        QTRY_COMPARE(currentPath(), "/orders");
        const QUrlQuery query(RoutingService::router()->currentLocation());
        QCOMPARE(query.queryItemValue("status"), "done");
        QCOMPARE(query.queryItemValue("client"), "m001");
        // toLongLong gives 0 for a missing or non-numeric value, so this checks that a date is
        // there and is a number.
        QVERIFY(query.queryItemValue("date").toLongLong() > 0);
    }

    // A press held half a second opens the row's menu and opens no editor
    // when it ends; a double click opens the menu too.
    void aHeldPressOrADoubleClickOpensTheMenu_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("held press") << true;
        QTest::newRow("double click") << false;
    }
    void aHeldPressOrADoubleClickOpensTheMenu() {
        QFETCH(bool, held);
        seed({seededClient("g001", "Amel", "A")});
        ClientsPageState* page = openPage("manager", 1400);
        QVERIFY(page);
        QWidget* viewport = page->listView()->viewport();
        const QPoint row = page->listView()->visualRect(page->model().index(0, 0)).center();
        if (held) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, row);
            // The button stays down while this polls, so the menu has to come from the held press
            // and not from its release.
            QTRY_VERIFY(page->findChild<ClientRowMenu*>());
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
            // Leaves time for an editor opened by the release to show up in the path before it is
            // compared.
            QTest::qWait(500);
            QCOMPARE(currentPath(), "/clients");
        } else {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
            QTRY_VERIFY(page->findChild<ClientRowMenu*>());
        }
        QVERIFY(page->findChild<ClientRowMenu*>()->isVisible());
    }

    // On the desktop the editor stands beside the list: a tapped row opens
    // it there and is the selected one; the page's own add button is not shown.
    void onTheDesktopTheEditorStandsBeside() {
        seed({seededClient("k001", "Amel", "A"), seededClient("k002", "Bilal", "B")});
        ClientsPageState* page = openPage("employee", 1400);
        QVERIFY(page);
        QVERIFY(page->detailHalf()->isVisible());
        QVERIFY(!page->addButton()->isVisible());
        QCOMPARE(page->detailHalf()->width(), page->width() / 2);
        QListView* view = page->listView();
        // The second row is clicked, so a page that simply selected its first row would fail.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(page->model().index(1, 0)).center());
        QTRY_COMPARE(currentPath(), "/clients/k002");
        QTRY_COMPARE(page->clientId(), "k002");
        QVERIFY(view->selectionModel()->isSelected(page->model().index(1, 0)));
        QVERIFY(!view->selectionModel()->isSelected(page->model().index(0, 0)));
    }

    // Left alone the prompt deletes nothing; "Yes" deletes and says so; a
    // refusal by the service keeps the client, is said in the service's
    // words and answers false, so the caller's page stays.
    void theDeletePromptDeletesOnlyOnYes_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("pressYes");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("deleted");
        // With no button pressed the question must still end by itself and answer false; the test
        // allows it six seconds.
        QTest::newRow("left alone") << "manager" << false << false << false;
        QTest::newRow("yes") << "manager" << true << true << true;
        QTest::newRow("yes, refused to an employee") << "employee" << true << false << false;
    }
    void theDeletePromptDeletesOnlyOnYes() {
        QFETCH(QString, who);
        QFETCH(bool, pressYes);
        QFETCH(bool, answer);
        QFETCH(bool, deleted);
        const Client client = seededClient("d001", "Nadia", "Amrani");
        seed({client});
        // Opened on the home page, which shows that the prompt does not need the clients page
        // around it.
        QWidget* window = openRouter(who, "/home", 1400);
        QVERIFY(window);
        // The task is kept and awaited only later, since it cannot finish until the question has
        // been answered or has run out.
        auto asking = ClientsPage::ask2DeleteClient(client, MyBuildContext(window));
        const QString question = "Do you want to delete the client Nadia Amrani?";
        QTRY_VERIFY(toastTitled(question));
        // The toast's close button is the "Yes" here. Its cast is not checked, so the button has
        // to be a QPushButton.
        if (pressYes) qobject_cast<QPushButton*>(toastTitled(question)->closeButton())->click();
        QCOMPARE(awaitTask(std::move(asking), 6s), answer);
        QCOMPARE(stored(client.id), !deleted);
        QCOMPARE(openToasts().contains("The client Nadia Amrani is deleted"), deleted);
        // Only a press that left the client in place is a refusal. The untouched prompt keeps the
        // client too, but must raise no banner.
        const bool refused = pressYes && !deleted;
        QCOMPARE(fixture_->ui.banners.size(), refused ? 1 : 0);
        if (refused) QCOMPARE(fixture_->ui.banners.first().second, "no permission");
    }

    // The share sheet's code reads back as the client's link in both
    // brightnesses, with the handshake in its middle for a client without
    // an avatar.
    void theShareCodeReadsBackAsTheLink_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theShareCodeReadsBackAsTheLink() {
        QFETCH(bool, dark);
        // The brightness is set before the window is built, so the sheet is drawn in it from the
        // start.
        Resp::isDark().add(dark);
        const Client client = seededClient("q001", "Samir", "Fodil");
        QWidget* window = openRouter("carrier", "/home", 1400);
        QVERIFY(window);
        ClientsPageState::showQrShareClient(MyBuildContext(window), client);
        ClientShareSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = window->findChild<ClientShareSheet*>()));
        QCOMPARE(sheet->title()->text(), "Share Link: Samir Fodil");
        // The picture in the middle covers part of the code, so the drawing is read only once it
        // is in place.
        QTRY_VERIFY(sheet->centreReady());
        ModalSheet* shown = nullptr;
        // The sheet found above is only the content; the modal sheet around it is needed for its
        // progress and for the picture.
        for (auto* candidate : window->findChildren<ModalSheet*>())
            if (candidate->content() == sheet) shown = candidate;
        QVERIFY(shown);
        // Waits for the opening to finish, since a code caught halfway could be cut off or faded.
        QTRY_COMPARE(shown->progress(), 1.0);
        // Comparing the whole list demands exactly one readable code, not just that the link is
        // among several.
        QCOMPARE(qrCodesIn(shown->sheet(), dark), QStringList{client.link().toString()});

        sheet->shareButton()->click();
        ShareDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<ShareDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), MyString::tr("Invite Link"));
        dialog->closeButton()->click();
    }

    // A new client opens in its editor under a fresh id: pushed on a
    // mobile screen, gone to elsewhere.
    void go2ClientPushesOnMobileOnly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("mobile") << 500 << true;
        QTest::newRow("tablet") << 900 << false;
        QTest::newRow("desktop") << 1400 << false;
    }
    void go2ClientPushesOnMobileOnly() {
        QFETCH(int, width);
        QFETCH(bool, pushed);
        QWidget* window = openRouter("employee", "/clients", width);
        QVERIFY(window);
        const QString before = currentPath();
        auto going = ClientsPage::go2Client(MyBuildContext(window));
        QTRY_VERIFY(currentPath().startsWith("/clients/") && currentPath() != before);
        // The last part of the path is the id of the new client, as in "/clients/" followed by the
        // id.
        const QString id = currentPath().section('/', -1);
        QVERIFY(id.size() >= 16);
        if (!pushed) {
            // The route must carry a client with the same id as its path, so the editor and the
            // address agree.
            QTRY_COMPARE(openedClient().id, id);
            // When the editor is gone to and not pushed, nothing will be popped back, so the call
            // has to complete soon and without a client.
            QCOMPARE(awaitTask(std::move(going), 1s), std::nullopt);
            return;
        }
        // The pushed editor's result is what the call completes with.
        const Client saved = seededClient(id, "Nour", "Djebbar");
        // Popping with a client stands in for saving in the editor. The client is only built here
        // and never stored, so cleanup has nothing to delete.
        RoutingService::router()->pop(QVariant::fromValue(saved));
        const std::optional<Client> result = awaitTask(std::move(going), 2s);
        QVERIFY(result);
        QCOMPARE(result->firstName, "Nour");
    }
};

// Creates the application before the test object, so widgets and the clipboard can be used as soon
// as initTestCase runs.
QTEST_MAIN(ClientsPageTest)
#include "tst_clients_page.moc"
