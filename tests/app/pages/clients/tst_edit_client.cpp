/*
 * Drives the client editor inside the app's router window and checks four places against each
 * other: the inputs, the client the page holds, the toasts and the documents and files of a
 * temporary back end. A typical test seeds a document, enters as a member through open(), types
 * with real key events, awaits save() and reads the document back. One back end serves the whole
 * run, while the window and the routing state are dropped after each test. Nothing in that
 * clean-up removes documents or files, so file checks compare with a list taken at the start of
 * the test.
 */
#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "interceptors/web_service_settings.h"
#include "pages/home/clients/client_avatar.h"
#include "pages/home/clients/client_form.h"
#include "pages/home/clients/client_legal_info.h"
#include "pages/home/clients/client_share_sheet.h"
#include "pages/home/clients/client_unit_field.h"
#include "pages/home/clients/edit_client.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/routing_service.h"
#include "services/store_service.h"
#include "shared/avatars/add_photo_button.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/record_save_bar.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/files_under.h"
#include "tests/support/language_switch.h"
#include "tests/support/picture_choice.h"
#include "utils/platform_plugins.h"

using namespace testing;

namespace {

// Encodes a plain 240 by 240 square in memory, so an upload needs no file on disk. Tests that
// upload twice pass different colours, which gives each upload its own content.
QByteArray pngOf(QColor colour) {
    QImage picture(QSize(240, 240), QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Ends in a slash because ids are appended to it, as in "stores/s1/clients/c1". storedAvatars()
// also uses it as the fragment that marks a client's file.
const QString kClients = "stores/s1/clients/";

}  // namespace

// The client editor through the app's router on a whole temporary back end,
// with members of every role of "Feu Stop" ("s1"). No outside service is
// reached: the phone input keeps Algeria.
class EditClientTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Built once in initTestCase() and shared by every test, so a test that changes a member's
    // role has to change it back.
    std::unique_ptr<RoutingFixture> fixture_;
    // Owns the page that open() returns. A page pointer must not be used after window_.reset(), so
    // tests read what they need from the page first.
    std::unique_ptr<QWidget> window_;

    // The stored client "c1", its avatar file "stored.png" if given.
    Client seedClient(const QString& id, const QString& firstName, const QString& avatar = {}) {
        // Starting from the empty client's own fields gives the document every key a client
        // writes; the insert then replaces the ones listed here.
        QVariantMap fields = Client::empty(id).json().toMap();
        fields.insert({{"storeID", "s1"},
                       {"firstName", firstName},
                       {"lastName", "Benali"},
                       {"phoneNumber", "+213550123456"},
                       {"email", "rachid.benali@transports-lauraguais.dz"},
                       {"carType", "Renault Kangoo"},
                       {"yearModel", "2016"},
                       {"fireExtinguisherCapacity", 6},
                       {"fireExtinguisherUnit", "Kilogram"},
                       {"rc", "16/00-1234567B21"},
                       {"avatar", avatar}});
        // Written from outside the app, then read back, so the returned client is built from what
        // the back end holds and not from the map above.
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Set, kClients + id, fields});
        fixture_->commitOutside(batch);
        return Client::fromJson(fixture_->storedDocument(kClients + id).value());
    }

    // The editor at the location for the member, once it shows a client;
    // with a client, handed to it as the list hands it.
    EditClientState* open(const QString& who, const QString& location, std::optional<Client> client = {},
                          int width = 1400) {
        // Each way to fail ends in a null pointer, so callers check the page with QVERIFY before
        // they touch it.
        if (!fixture_->enter(who, "s1")) return nullptr;
        // With a client the window starts on the list and moves on afterwards; without one it
        // starts right at the location, and the editor has only the id in the path to go by.
        window_ = showAppRouter(window_, client ? "/clients" : location, width);
        // Owned by the window as its child, which is also how toasts() and toastTitled() find it.
        new ToastHost(window_.get());
        if (client) {
            // As the list does once it shows.
            if (!QTest::qWaitFor(
                    [] { return RoutingService::router()->currentLocation().path() == "/clients"; }))
                return nullptr;
            // The client travels beside the path as the route's extra value, so the editor has it
            // without reading the store.
            RoutingService::router()->go(location, QVariant::fromValue(*client));
        }
        return shownPage();
    }
    // Waits up to ten seconds for an editor that is visible, holds a client and has been built at
    // least once. Before that the form's inputs may not be there to type into.
    EditClientState* shownPage() {
        EditClientState* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // Looked up anew on each round, since the router may put up the page late or
                // replace it while the wait runs.
                page = window_->findChild<EditClientState*>();
                return page && page->isVisible() && page->client() && page->buildCount() > 0;
            },
            10000);
        return shown ? page : nullptr;
    }

    // Finds the first open toast with this title. A card that is closing can still be in the
    // host's list, so isOpen() is asked too; a card whose title is no QLabel is passed over.
    ToastCard* toastTitled(const QString& title) const {
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* label = qobject_cast<QLabel*>(card->title());
                    label && label->text() == title && card->item()->isOpen())
                    return card;
        return nullptr;
    }
    // Titles of the open toasts in the host's order. Without a window or a host the list is empty,
    // so tests can compare it whole to prove that one toast, or none, is showing.
    QStringList toasts() const {
        QStringList titles;
        if (ToastHost* host = window_ ? window_->findChild<ToastHost*>() : nullptr)
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }
    // A missing document comes back as an empty map, which is why the tests read isEmpty() as "not
    // stored".
    QVariantMap stored(const QString& id) {
        return fixture_->storedDocument(kClients + id).value_or(QVariantMap());
    }
    // The files stored for the store's clients.
    QStringList storedAvatars() const {
        // The folder may hold the object path as real folders or percent-encoded in one file name,
        // where "/" becomes "%2F"; either form counts.
        QStringList found;
        for (const QString& file : filesUnder(fixture_->backend->folder()))
            if (file.contains(kClients) || file.contains("stores%2Fs1%2Fclients%2F")) found << file;
        return found;
    }

    // Empties the input and then sends key presses, so validators and formatters act on every
    // character as they do for a user. QLineEdit::setText() would go past the validator and emit
    // no textEdited. An empty text just leaves the input cleared.
    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }
    // This box holds the number without its country code: "550123456" here is "+213550123456" in
    // the client.
    static FormattedLineEdit* phoneDigits(EditClientState* page) {
        return page->form()->phone()->field()->digitsBox();
    }
    // Names and a phone number: what a new client needs to be saved.
    static void fillRequired(EditClientState* page) {
        retype(page->form()->firstName(), "Amel");
        retype(page->form()->lastName(), "Haddad");
        retype(phoneDigits(page), "550123456");
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        // Each lookup address points at a server that can't be reached, so a lookup fails instead
        // of leaving the machine. The tile address keeps its {z}/{x}/{y} placeholders to stay a
        // valid pattern.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/ipGeolocation", FakeWebServer::unreachableUrl().toString()},
            {"services/nominatim", FakeWebServer::unreachableUrl().toString()},
            {"services/reverseGeocoder", FakeWebServer::unreachableUrl().toString()},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
    }
    // Runs after each test and each data row, also when a check has failed and left the test
    // early. The window goes first, so no page is still using the router when that is reset.
    void cleanup() {
        window_.reset();
        RoutingService::reset();
    }
    // Comes after the last cleanup(), so no window is left on the back end when it is taken down.
    void cleanupTestCase() { fixture_.reset(); }

    // Each input's rules, checked on Save only, and what it lets be typed.
    void fieldRules_data() {
        // "input" is the key into the maps of fieldRules(), "typed" the keys pressed, "shown" what
        // the input lets stand, "message" the error after Save and "kept" the value in the page's
        // client. An empty message also means that the save must succeed.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("kept");
        const QString required = "This field cannot be empty.";
        QTest::newRow("year below 1000") << "yearModel"
                                         << "999"
                                         << "999"
                                         << "Value must be greater than or equal to 1000." << QVariant("999");
        // The fifth digit is refused as it is typed, so "20245" stands as "2024" and passes the
        // rule that turns down 999.
        QTest::newRow("year, a fifth digit") << "yearModel"
                                             << "20245"
                                             << "2024"
                                             << "" << QVariant("2024");
        // Letters are dropped one by one while the digits between them stay: 2, 0, 1 and 6 make
        // "2016".
        QTest::newRow("year, letters") << "yearModel"
                                       << "2a0b1c6"
                                       << "2016"
                                       << "" << QVariant("2016");
        QTest::newRow("year, empty") << "yearModel"
                                     << ""
                                     << ""
                                     << "" << QVariant("");
        // The third decimal is refused, not rounded: 12.345 leaves 12.34.
        QTest::newRow("capacity, a third decimal") << "capacity"
                                                   << "12.345"
                                                   << "12.34"
                                                   << "" << QVariant(12.34);
        // A lone point can be typed but is no number, so only Save objects. The client's capacity
        // reads as 0 meanwhile.
        QTest::newRow("capacity, a point alone") << "capacity"
                                                 << "."
                                                 << "."
                                                 << "Value must be numeric." << QVariant(0);
        QTest::newRow("capacity, empty") << "capacity"
                                         << ""
                                         << ""
                                         << "" << QVariant(0);
        // Nine digits fit; the tenth is dropped and the country code goes in front, so the client
        // holds "+213550123456".
        QTest::newRow("phone, a tenth digit") << "phone"
                                              << "5501234567"
                                              << "550123456"
                                              << "" << QVariant("+213550123456");
        // With no digits the client's number is empty too, not a bare "+213".
        QTest::newRow("phone, empty") << "phone"
                                      << ""
                                      << "" << required << QVariant("");
        // Blanks count as empty for the rule, yet the client keeps them as typed, untrimmed.
        QTest::newRow("first name of blanks") << "firstName"
                                              << "   "
                                              << "   " << required << QVariant("   ");
        QTest::newRow("e-mail, not one") << "email"
                                         << "amel@"
                                         << "amel@"
                                         << "This field requires a valid email address." << QVariant("amel@");
        // The address is optional: the format rule lets an empty input pass, so the client is
        // saved.
        QTest::newRow("e-mail, empty") << "email"
                                       << ""
                                       << ""
                                       << "" << QVariant("");
    }
    void fieldRules() {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QVariant, kept);
        EditClientState* page = open("employee", "/clients/new");
        QVERIFY(page);
        // Fills in all that a save needs first, so the input under test is the one thing that can
        // make the save fail. The rows for the phone and the first name then type over these
        // values.
        fillRequired(page);
        ClientForm* form = page->form();
        const QMap<QString, QLineEdit*> inputs{{"yearModel", form->yearModel()},
                                               {"capacity", form->capacity()},
                                               {"phone", phoneDigits(page)},
                                               {"firstName", form->firstName()},
                                               {"email", form->email()}};
        // The form knows some inputs by other names than the rows do, such as
        // "fireExtinguisherCapacity" for "capacity", and the error text is looked up by the form's
        // name.
        const QMap<QString, QString> fieldNames{{"yearModel", "yearModel"},
                                                {"capacity", "fireExtinguisherCapacity"},
                                                {"phone", "phone_internal"},
                                                {"firstName", "firstName"},
                                                {"email", "email"}};
        retype(inputs.value(input), typed);
        QCOMPARE(inputs.value(input)->text(), shown);
        // Typing checks nothing.
        QVERIFY(form->form()->field(fieldNames.value(input))->errorText().isEmpty());

        const bool saved = awaitTask(page->save());
        QCOMPARE(form->form()->field(fieldNames.value(input))->errorText(), message);
        QCOMPARE(saved, message.isEmpty());
        // Read after the save, whether or not it went through: a refused value such as "999" still
        // reaches the page's client, though nothing is stored.
        const Client client = *page->client();
        const QMap<QString, QVariant> values{{"yearModel", client.yearModel.value_or(QString())},
                                             {"capacity", client.fireExtinguisherCapacity.toDouble()},
                                             {"phone", client.phoneNumber},
                                             {"firstName", client.firstName},
                                             {"email", client.email.value_or(QString())}};
        // Compared as text because the column mixes strings and numbers: a capacity of 0.0 and the
        // row's 0 both read "0".
        QCOMPARE(values.value(input).toString(), kept.toString());
        // A new client has its id before the first save, so a refused save can be shown to have
        // left no document under it.
        QCOMPARE(stored(client.id).isEmpty(), !saved);
    }

    // A new client: "Add Client", with nothing to order for, delete or share
    // until its first save, which makes the editor the stored client's; the
    // first save takes the server's time as creation date and a later one
    // keeps it.
    void aNewClientTakesTheServersTime() {
        EditClientState* page = open("manager", "/clients/new");
        QVERIFY(page);
        QCOMPARE(page->title()->text(), QString("Add Client"));
        // These three act on a stored client, so they stay hidden until the first save; the same
        // loop after that save expects all of them.
        for (QToolButton* action : {page->newRequestButton(), page->deleteButton(), page->shareButton()})
            QVERIFY2(!action->isVisible(), qPrintable(action->objectName()));
        QVERIFY(page->client()->isNew);
        QCOMPARE(page->client()->fireExtinguisherUnit, QString("kg"));
        QCOMPARE(page->form()->unit()->unit(), QString("kg"));

        // Saved empty: the names say they are needed, until they are typed.
        page->saveBar()->button()->click();
        FormField* firstName = page->form()->form()->field("firstName");
        QTRY_VERIFY(firstName->errorLabel()->isVisible());
        QCOMPARE(firstName->errorText(), QString("This field cannot be empty."));
        // After a refused save, typing a valid value takes the message away at once, without
        // another Save.
        fillRequired(page);
        for (FormField* field : page->form()->form()->fields())
            QVERIFY2(!field->errorLabel()->isVisible(), qPrintable(field->name()));

        // A click gives no task to await, unlike save(), so the outcome is waited for through the
        // toast and the title.
        page->saveBar()->button()->click();
        QTRY_VERIFY(toasts().contains("Client has been saved"));
        QTRY_COMPARE(page->title()->text(), QString("Edit Client"));
        for (QToolButton* action : {page->newRequestButton(), page->deleteButton(), page->shareButton()})
            QVERIFY2(action->isVisible(), qPrintable(action->objectName()));
        const QString id = page->client()->id;
        const QVariantMap first = stored(id);
        QCOMPARE(first.value("firstName").toString(), QString("Amel"));
        QCOMPARE(first.value("phoneNumber").toString(), QString("+213550123456"));
        QVERIFY(first.value("createdAt").isValid());
        QVERIFY(!page->client()->isNew);

        // The second save goes through the same page, which now treats the client as stored. Only
        // the last name may change; the creation time has to equal the one read after the first
        // save.
        retype(page->form()->lastName(), "Haddad-Saidi");
        QVERIFY(awaitTask(page->save()));
        const QVariantMap second = stored(id);
        QCOMPARE(second.value("lastName").toString(), QString("Haddad-Saidi"));
        QCOMPARE(second.value("createdAt"), first.value("createdAt"));
    }

    // A stored client handed over by the list: "Edit Client" and its values
    // in every input; the actions and inputs follow the role.
    void theControlsFollowTheRole_data() {
        // "editable" covers the inputs, the legal details, the photo button and the new request
        // action; "deletes" is for the delete button alone. Sharing has no column because every
        // role can do it.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("carrier") << "carrier" << false << false;
        QTest::newRow("employee") << "employee" << true << false;
        QTest::newRow("manager") << "manager" << true << true;
    }
    void theControlsFollowTheRole() {
        QFETCH(QString, role);
        QFETCH(bool, editable);
        QFETCH(bool, deletes);
        const Client client = seedClient("c1", "Rachid");
        EditClientState* page = open(role, "/clients/c1", client);
        QVERIFY(page);
        ClientForm* form = page->form();
        QCOMPARE(page->title()->text(), QString("Edit Client"));
        QCOMPARE(form->firstName()->text(), QString("Rachid"));
        QCOMPARE(form->carType()->text(), QString("Renault Kangoo"));
        QCOMPARE(form->yearModel()->text(), QString("2016"));
        QCOMPARE(form->capacity()->text(), QString("6"));
        // The stored unit is shown as it is, "Kilogram", though a new client starts with "kg".
        QCOMPARE(form->unit()->unit(), QString("Kilogram"));
        QCOMPARE(form->unit()->combo()->currentData(Qt::UserRole + 2).toString(), QString("Kilogram"));
        QCOMPARE(phoneDigits(page)->text(), QString("550123456"));
        QCOMPARE(page->newRequestButton()->isVisible(), editable);
        QCOMPARE(page->deleteButton()->isVisible(), deletes);
        QVERIFY(page->shareButton()->isVisible());
        QCOMPARE(form->legalInfo()->isVisible(), editable);
        QCOMPARE(form->firstName()->isEnabled(), editable);
        QCOMPARE(phoneDigits(page)->isEnabled(), editable);
        QCOMPARE(form->unit()->isEnabled(), editable);
        QCOMPARE(form->avatar()->addPhotoButton()->isOpen(), editable);
        // The legal details are hidden from a carrier, so their content is checked in the other
        // two rows, which end here.
        if (editable) {
            QCOMPARE(form->legalInfo()->input("RC")->text(), QString("16/00-1234567B21"));
            return;
        }
        // Below employee Save does nothing.
        retype(form->firstName(), "Changed");
        QVERIFY(!awaitTask(page->save()));
        QCOMPARE(stored("c1").value("firstName").toString(), QString("Rachid"));
    }

    // A link carries only the id: a stored client is read, an unknown id
    // opens a new client under it, which the save creates.
    void aLinkOpensTheClientOfItsId() {
        seedClient("c1", "Rachid");
        EditClientState* page = open("employee", "/clients/c1");
        QVERIFY(page);
        QCOMPARE(page->form()->firstName()->text(), QString("Rachid"));
        QVERIFY(!page->client()->isNew);
        // A long e-mail reads from its first letter.
        QCOMPARE(page->form()->email()->text(), QString("rachid.benali@transports-lauraguais.dz"));
        // QLineEdit::setText() leaves the cursor at the end, which would scroll a long address to
        // its last letters; a cursor at 0 shows its beginning.
        QCOMPARE(page->form()->email()->cursorPosition(), 0);

        // Opens a second window in the same test, so the first page pointer is replaced and not
        // used again.
        page = open("employee", "/clients/unknown7");
        QVERIFY(page);
        QCOMPARE(page->client()->id, QString("unknown7"));
        QVERIFY(page->client()->isNew);
        fillRequired(page);
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(stored("unknown7").value("firstName").toString(), QString("Amel"));
    }

    // The clear buttons empty the unit and remove the address, and the save
    // stores the client so.
    void theClearButtonsEmptyTheUnitAndTheAddress() {
        seedClient("c1", "Rachid");
        // seedClient() sets no address, so it is added by a second write and the client is read
        // again below; the one returned by the seeding would lack it.
        engine::db::Batch batch;
        const Address address{
            .geopoint = {36.7, 3.1}, .place_id = 5, .display_name = QString("Rue Didouche Mourad")};
        batch.append(testing::update(kClients + "c1", {{"address", address.json().toMap()}}));
        fixture_->commitOutside(batch);
        const Client client = Client::fromJson(stored("c1"));
        EditClientState* page = open("employee", "/clients/c1", client);
        QVERIFY(page);
        QCOMPARE(page->form()->address()->text(), QString("Rue Didouche Mourad"));
        auto* clearAddress = page->form()->address()->findChild<QAction*>("clientAddressClear");
        QVERIFY(clearAddress);
        clearAddress->trigger();
        // The input is asked for on each round and checked for null, so the wait holds even if
        // clearing the address rebuilds it.
        QTRY_VERIFY(page->form()->address() && page->form()->address()->text().isEmpty());
        // The clear action exists only while there is an address to remove. The unit's clear
        // button below likewise shows only while a unit is set.
        QVERIFY(!page->form()->address()->findChild<QAction*>("clientAddressClear"));
        QVERIFY(page->form()->unit()->clearButton()->isVisible());
        page->form()->unit()->clearButton()->click();
        QVERIFY(!page->form()->unit()->clearButton()->isVisible());
        QVERIFY(awaitTask(page->save()));
        const QVariantMap saved = stored("c1");
        // A key that is gone and a key holding null both count as a removed address.
        QVERIFY(!saved.value("address").isValid() || saved.value("address").isNull());
        QCOMPARE(saved.value("fireExtinguisherUnit").toString(), QString());
    }

    // One save at a time: a second one while the first runs does nothing.
    void aSecondSaveWhileOneRunsDoesNothing() {
        EditClientState* page = open("employee", "/clients/new");
        QVERIFY(page);
        fillRequired(page);
        // A QCoro task starts running as soon as it is created and goes on to its first
        // suspension, so saving() is already true before anything is awaited.
        QCoro::Task<bool> first = page->save();
        QVERIFY(page->saving());
        QVERIFY(!awaitTask(page->save()));
        // The task is moved into the wait because it can't be copied. It must still succeed: the
        // second call may not disturb the first.
        QVERIFY(awaitTask(std::move(first)));
        QTRY_VERIFY(!page->saving() && !page->saveBar()->busy());
        // Compares the whole list, so a second toast from the refused call would fail here.
        QTRY_COMPARE(toasts(), QStringList{"Client has been saved"});
    }

    // The member was lowered to carrier elsewhere: the back end refuses the
    // write; the error shows and every typed value stays for another try.
    void aRefusedSaveKeepsWhatWasTyped() {
        EditClientState* page = open("employee", "/clients/new");
        QVERIFY(page);
        fillRequired(page);
        retype(page->form()->carType(), "Peugeot Partner");
        engine::db::Batch demotion;
        const QString uid = fixture_->uids.value("employee");
        // The role is kept in two places, under the store and under the user; both change in one
        // batch so that they never disagree.
        demotion.append(testing::update("stores/s1", {{"employees." + uid, "carrier"}}));
        demotion.append(testing::update("users/" + uid, {{"stores.s1", "carrier"}}));
        fixture_->commitOutside(demotion);
        // Before the page hears of it.
        QVERIFY(!awaitTask(page->save()));
        // One error toast is expected, whatever its wording.
        QTRY_COMPARE(toasts().size(), 1);
        QVERIFY(stored(page->client()->id).isEmpty());
        QVERIFY(!page->saving());
        QCOMPARE(page->form()->firstName()->text(), QString("Amel"));
        QCOMPARE(page->form()->carType()->text(), QString("Peugeot Partner"));
        QCOMPARE(page->client()->carType, std::optional<QString>("Peugeot Partner"));
        // The client still counts as new after the refusal, so another try would create it and not
        // update a document that isn't there.
        QVERIFY(page->client()->isNew);
        // Later tests enter as the same employee on the shared back end, so the role is put back
        // in both places.
        engine::db::Batch back;
        back.append(testing::update("stores/s1", {{"employees." + uid, "employee"}}));
        back.append(testing::update("users/" + uid, {{"stores.s1", "employee"}}));
        fixture_->commitOutside(back);
    }

    // A change from another device reaches the fields the user left alone.
    void aLiveChangeKeepsWhatWasTyped() {
        const Client client = seedClient("c1", "Rachid");
        EditClientState* page = open("employee", "/clients/c1", client);
        QVERIFY(page);
        retype(page->form()->firstName(), "Rachida");
        // One write changes both a field the user has typed in and one left alone, so a single
        // arriving change shows how each is treated.
        engine::db::Batch batch;
        batch.append(
            testing::update(kClients + "c1", {{"firstName", "Rachid Amine"}, {"carType", "Dacia Dokker"}}));
        fixture_->commitOutside(batch);
        // Waiting for the car type proves that the change has arrived; only then does an unchanged
        // first name show that the typed value was kept and not merely not yet replaced.
        QTRY_COMPARE(page->form()->carType()->text(), QString("Dacia Dokker"));
        QCOMPARE(page->form()->firstName()->text(), QString("Rachida"));
        QCOMPARE(page->client()->firstName, QString("Rachida"));
        // Conflicts are listed by the field's label. The car type is not among them, since the
        // user never touched it.
        QCOMPARE(page->clientValue()->conflicts(), QStringList{"First Name"});
    }

    // A new avatar goes to a path of its own; the stored one stays until the
    // save, which deletes it; what was never saved goes when the editor is left.
    void avatarsChangeOnlyThroughASave() {
        Device& device = fixture_->backend->device();
        QTemporaryDir folder;
        QImage picture(QSize(300, 300), QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(folder.filePath("face.png")));
        PictureChooser chooser;
        chooser.answer = folder.filePath("face.png");
        // Puts in the test device's own database, sign-in and files together with a chooser that
        // answers with the picture made above, so no system dialog opens.
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        // Earlier tests may have left files behind, so every count below is relative to this list.
        const QStringList before = storedAvatars();

        // Never saved: gone on leaving.
        EditClientState* page = open("employee", "/clients/new");
        QVERIFY(page);
        // Set up before the click, because the crop step comes up while the click's own work is
        // under way.
        acceptCropOnceShown();
        page->form()->avatar()->addPhotoButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->client()->hasAvatar(), 10000);
        QVERIFY(page->client()->avatar->contains("avatar_"));
        // The file is uploaded when the picture is chosen, not on Save, so it is there before any
        // document names it.
        QCOMPARE(storedAvatars().size(), before.size() + 1);
        // Destroying the window is how these tests leave the editor. The deletion that follows
        // runs on its own, so the list is polled.
        window_.reset();
        QTRY_COMPARE(storedAvatars(), before);

        // Saved with its avatar: kept on leaving.
        page = open("employee", "/clients/new");
        QVERIFY(page);
        fillRequired(page);
        // Passing the bytes straight to the page leaves out the chooser and the crop step.
        awaitTask(page->uploadAvatar(pngOf(Qt::red)));
        const QString first = *page->client()->avatar;
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(stored(page->client()->id).value("avatar").toString(), first);
        // Replaced, not saved: both files until the editor is left.
        awaitTask(page->uploadAvatar(pngOf(Qt::blue)));
        // The saved red picture and the unsaved blue one are both there, hence two more than
        // before.
        QCOMPARE(storedAvatars().size(), before.size() + 2);
        // Read while the page still exists; the stored document names the red picture, not the
        // blue one.
        const Client saved = Client::fromJson(stored(page->client()->id));
        window_.reset();
        QTRY_COMPARE(storedAvatars().size(), before.size() + 1);
        // A wrong deletion of the saved picture could come late, after the count was first right,
        // so the count is taken again after a pause.
        QTest::qWait(200);
        QCOMPARE(storedAvatars().size(), before.size() + 1);

        // Replaced and saved: the old file goes with the save.
        page = open("employee", "/clients/" + saved.id, saved);
        QVERIFY(page);
        awaitTask(page->uploadAvatar(pngOf(Qt::green)));
        // Red is still stored and green is new. Once the save has gone through, red is deleted and
        // one file remains.
        QCOMPARE(storedAvatars().size(), before.size() + 2);
        QVERIFY(awaitTask(page->save()));
        QTRY_COMPARE(storedAvatars().size(), before.size() + 1);
        QCOMPARE(stored(saved.id).value("avatar").toString(), *page->client()->avatar);
        // The chooser is a local variable, so the device's own plugins are installed again before
        // it goes out of scope.
        device.install();
    }

    // Share opens the client's code; Delete asks, deletes on "Yes" and
    // leaves the editor open.
    void theBarSharesAndDeletes() {
        const Client client = seedClient("c1", "Rachid");
        EditClientState* page = open("manager", "/clients/c1", client);
        QVERIFY(page);
        page->shareButton()->click();
        QTRY_VERIFY(window_->findChild<ClientShareSheet*>() &&
                    window_->findChild<ClientShareSheet*>()->isVisible());
        // Removed by hand so that the sheet is gone before Delete is pressed.
        delete window_->findChild<ClientShareSheet*>();

        page->deleteButton()->click();
        // Built from the same translation key and the client's display name, so the toast can be
        // found by its exact title.
        const QString question =
            MyString::tr("Do want to delete this client", {{"client", client.displayName()}});
        QTRY_VERIFY(toastTitled(question));
        // Pressing Delete only asks; the document must still be there while the question is open.
        QVERIFY(!stored("c1").isEmpty());
        // The button that closes this toast is also the one that confirms, so clicking it starts
        // the deletion.
        qobject_cast<QPushButton*>(toastTitled(question)->closeButton())->click();
        QTRY_VERIFY(stored("c1").isEmpty());
        QVERIFY(page->isVisible());
        QCOMPARE(page->client()->id, QString("c1"));
        // Shown as deleted, and never saved again.
        QTRY_VERIFY(page->goneNotice()->isVisible());
        QVERIFY(!page->saveBar()->button()->isEnabled());
        QVERIFY(!page->deleteButton()->isVisible());
        QVERIFY(!awaitTask(page->save()));
        QVERIFY(stored("c1").isEmpty());
    }

    // A client deleted elsewhere shows as deleted, with Save off, and what
    // was typed stays on screen; a Save pressed before the editor heard of
    // the deletion is refused with the reason. Nothing brings it back.
    void aDeletedClientIsNeverSavedAgain_data() {
        QTest::addColumn<bool>("heard");
        QTest::newRow("heard of") << true;
        QTest::newRow("not heard of yet") << false;
    }
    void aDeletedClientIsNeverSavedAgain() {
        QFETCH(bool, heard);
        const Client client = seedClient("c1", "Rachid");
        EditClientState* page = open("employee", "/clients/c1", client);
        QVERIFY(page);
        QVERIFY(!page->goneNotice()->isVisible());
        QVERIFY(page->saveBar()->button()->isEnabled());
        retype(page->form()->carType(), "Peugeot Partner");
        // In the "not heard of yet" row save() is called right after this write, with no wait in
        // between for the page to learn of it.
        fixture_->commitOutside({{engine::db::WriteKind::Delete, kClients + "c1", {}}});
        if (heard) {
            QTRY_VERIFY(page->goneNotice()->isVisible());
            QCOMPARE(page->goneNotice()->text(), QString("This client was deleted"));
            QVERIFY(!page->saveBar()->button()->isEnabled());
            QVERIFY(!page->newRequestButton()->isVisible());
            QVERIFY(!awaitTask(page->save()));
            // The notice on the page already gives the reason, so this refusal adds no toast. In
            // the other branch the toast is what tells the user, and the notice follows.
            QVERIFY(toasts().isEmpty());
        } else {
            QVERIFY(!awaitTask(page->save()));
            QTRY_COMPARE(toasts(), QStringList{"This client was deleted"});
            QTRY_VERIFY(page->goneNotice()->isVisible());
        }
        QVERIFY(stored("c1").isEmpty());
        // Both rows end alike: no document, and the typed car type still on screen to be copied
        // from.
        QCOMPARE(page->form()->carType()->text(), QString("Peugeot Partner"));
    }

    // A Save pressed while the new avatar uploads waits for it: the client
    // is saved with it, and the file it shows is kept.
    void aSaveWaitsForTheAvatarUploading() {
        const Client client = seedClient("c1", "Rachid");
        const QStringList before = storedAvatars();
        EditClientState* page = open("employee", "/clients/c1", client);
        QVERIFY(page);
        // Neither task is awaited yet, so the upload is still open when Save is called. That
        // overlap is the case under test.
        QCoro::Task<> uploading = page->uploadAvatar(pngOf(Qt::red));
        QVERIFY(page->changingAvatar());
        QCoro::Task<bool> saving = page->save();
        QVERIFY(page->saving());
        // The save is awaited before the upload, so its success can't come from the test having
        // finished the upload first.
        QVERIFY(awaitTask(std::move(saving)));
        awaitTask(std::move(uploading));
        const QString shown = page->client()->avatar.value_or(QString());
        QVERIFY(shown.contains("avatar_"));
        QCOMPARE(stored("c1").value("avatar").toString(), shown);
        // A deletion the save started would be done before this read is answered.
        QVERIFY(awaitTask(StoreService::getClient("c1")));
        // The seeded client had no avatar, so the new file is the only one added and there is no
        // older one to delete.
        QCOMPARE(storedAvatars().size(), before.size() + 1);
        // Once saved, the file no longer counts as an unsaved upload, and those are what leaving
        // the editor deletes.
        QVERIFY(page->unsavedUploads().isEmpty());
    }

    // On the desktop the list hands the open editor another client (another
    // row, or "Add client" pressed again): every input shows it, and the
    // first one's unsaved upload is deleted.
    void theDesktopTurnsToAnotherClient_data() {
        QTest::addColumn<bool>("addedAgain");
        QTest::newRow("another row") << false;
        QTest::newRow("a new client again") << true;
    }
    void theDesktopTurnsToAnotherClient() {
        QFETCH(bool, addedAgain);
        // The wait further down tells the two clients apart by id alone, so the test needs them to
        // differ, also when both are new.
        const Client first = addedAgain ? Client::empty() : seedClient("c1", "Rachid");
        Client second = addedAgain ? Client::empty() : seedClient("c2", "Yasmine");
        second.isNew = addedAgain;
        // In the row for a new client both visits use the very same path; only the client handed
        // over differs, so the page can't rely on the location changing.
        const QString path = addedAgain ? "/clients/new" : "/clients/";
        const QStringList before = storedAvatars();
        EditClientState* page = open("employee", addedAgain ? path : path + first.id, first);
        QVERIFY(page);
        retype(page->form()->carType(), "Typed for the first");
        awaitTask(page->uploadAvatar(pngOf(Qt::red)));
        QCOMPARE(storedAvatars().size(), before.size() + 1);
        RoutingService::router()->go(addedAgain ? path : path + second.id, QVariant::fromValue(second));
        // The router may keep the page or build another, so it is looked up on each round and
        // accepted once it holds the second client's id.
        QTRY_VERIFY((page = window_->findChild<EditClientState*>()) && page->isVisible() &&
                    page->client().value_or(Client()).id == second.id);
        QCOMPARE(page->form()->firstName()->text(), second.firstName);
        // "Typed for the first" must not carry over: the stored client shows its seeded car type,
        // and a new one shows an empty input.
        QCOMPARE(page->form()->carType()->text(), second.carType.value_or(QString()));
        QVERIFY(!page->client()->hasAvatar());
        // The first client's picture was never saved, so turning to another client deletes it just
        // as leaving the editor does.
        QTRY_COMPARE(storedAvatars(), before);
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The class is declared
// in a source file, so its generated moc code has to be included below it.
QTEST_MAIN(EditClientTest)
#include "tst_edit_client.moc"
