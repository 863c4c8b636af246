/*
 * Tests searching and ordering of clients at three levels: the query text, the chunks read from
 * the database, and the two widgets that drive them. Six clients are written once before the first
 * test, and the chunk tests read them through firstChunk, so their expected id lists depend on
 * that seed. The widget tests build a button or a field on its own and drive it with key clicks
 * and menu actions. The chosen order is app-wide state, so the test that changes it also puts it
 * back.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "engine/async/first_where.h"
#include "extensions/my_date_time.h"
#include "models/country_table.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_source.h"
#include "pages/home/clients/clients_page.h"
#include "shared/phone_field/phone_code_picker.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/language_switch.h"

using namespace testing;
using engine::db::WriteKind;

namespace {

// The lookup result is dereferenced unchecked, so pass only codes the table holds, such as DZ and
// FR.
Country country(const QString& iso) {
    return *CountryTable::byIsoCode(iso);
}

// The second is an offset from the start of 2024, so clients given different seconds have a
// definite order by creation time.
Client client(const QString& id, const QString& first, const QString& last, const QString& phone,
              int second) {
    return {.id = id,
            .storeID = "s1",
            .firstName = first,
            .lastName = last,
            .phoneNumber = phone,
            .createdAt = engine::DateTime::utc(2024, 1, 1).add(std::chrono::seconds(second))};
}

// Keeps the order of the list, so comparing ids checks the sorting as well as which clients were
// found.
QStringList idsOf(const QList<Client>& clients) {
    QStringList ids;
    for (const Client& c : clients) ids << c.id;
    return ids;
}

// The first list the chunk gives.
QList<Client> firstChunk(ClientOrderBy order, bool descending, const QString& search, int size,
                         const std::optional<Client>& cursor = std::nullopt,
                         const std::optional<Client>& before = std::nullopt) {
    // The predicate accepts any list, an empty one too. A search without matches therefore ends
    // with its empty result instead of waiting for a client to appear.
    return awaitTask(engine::firstWhere<QList<Client>>(
        clientChunk(order, descending, search, size, cursor, before),
        [](const QList<Client>&) { return true; }, std::chrono::seconds(5)));
}

}  // namespace

// The pieces every client list searches and orders with: the search text as
// the database holds the field, the live chunks, the order button and the
// search field.
class ClientSearchTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // One store serves all the tests: it is built in initTestCase and released in cleanupTestCase,
    // and the tests between only read its clients.
    std::unique_ptr<StoreServiceFixture> fixture_;
    QList<Client> seeded_;

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StoreServiceFixture>();
        // The values are chosen to tell the orders apart. Last names and creation times both run
        // from c1 to c6, while first names and phone numbers do not. "nadir" starts in lower case,
        // so a search for "Na" must miss it, and c4 has 550 after +33 instead of +213.
        seeded_ = {client("c1", "Nadia", "Amrani", "+213550111111", 1),
                   client("c2", "Nabil", "Belkacem", "+213550222222", 2),
                   client("c3", "nadir", "Cherif", "+213661333333", 3),
                   client("c4", "Nour", "Djebbar", "+33550444444", 4),
                   client("c5", "Naima", "Ezzine", "+213550555555", 5),
                   client("c6", "Samir", "Fodil", "+213770666666", 6)};
        engine::db::Batch batch;
        for (const Client& c : seeded_)
            batch.append({WriteKind::Set, "stores/s1/clients/" + c.id, c.json().toMap()});
        // The clients are committed through the fixture before the owner signs in, so the write
        // does not depend on that session.
        fixture_->commitOutside(batch);
        QVERIFY(fixture_->signInAs("owner"));
    }
    void cleanupTestCase() { fixture_.reset(); }

    void formatQueryMatchesTheStoredField_data() {
        QTest::addColumn<QString>("text");
        // The order travels as an int, which QtTest can hold without a registered type; the test
        // casts it back to ClientOrderBy::Value.
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("query");
        QTest::newRow("Algeria drops one leading zero") << "0550" << int(ClientOrderBy::phoneNumber) << "DZ"
                                                        << "+213550";
        QTest::newRow("Algeria without a zero") << "550" << int(ClientOrderBy::phoneNumber) << "DZ"
                                                << "+213550";
        // Only the first of the two zeros goes: "00550" becomes "0550", and behind +213 that reads
        // "+2130550".
        QTest::newRow("Algeria drops only one") << "00550" << int(ClientOrderBy::phoneNumber) << "DZ"
                                                << "+2130550";
        // With FR the text stays whole behind the code: "+33" and "0550" give "+330550".
        QTest::newRow("France keeps its zero") << "0550" << int(ClientOrderBy::phoneNumber) << "FR"
                                               << "+330550";
        // Even digits with a leading zero stay untouched here, because the country counts only in
        // phone order.
        QTest::newRow("first name as typed") << "0550" << int(ClientOrderBy::firstName) << "DZ"
                                             << "0550";
        QTest::newRow("last name as typed") << "Ab" << int(ClientOrderBy::lastName) << "DZ"
                                            << "Ab";
    }
    void formatQueryMatchesTheStoredField() {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QString, iso);
        QFETCH(QString, query);
        QCOMPARE(ClientsPageState::formatQuery(text, ClientOrderBy::Value(order), country(iso)), query);
    }

    // A search is one page of every match, however small the page asked,
    // case as stored; a chunk after it is empty, and the chunk bounded by a
    // later one still holds every match.
    void aSearchIsOnePageOfEveryMatch_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        // Nabil, Nadia, Naima: the third letters b, d and i decide, which gives c2, c1, c5. Nour
        // fails on the second letter.
        QTest::newRow("first name") << int(ClientOrderBy::firstName) << false << "Na"
                                    << QStringList{"c2", "c1", "c5"};
        QTest::newRow("first name, descending")
            << int(ClientOrderBy::firstName) << true << "Na" << QStringList{"c5", "c1", "c2"};
        QTest::newRow("phone number")
            << int(ClientOrderBy::phoneNumber) << false << "+213550" << QStringList{"c1", "c2", "c5"};
        QTest::newRow("nothing matches") << int(ClientOrderBy::lastName) << false << "Zz" << QStringList{};
    }
    void aSearchIsOnePageOfEveryMatch() {
        QFETCH(int, order);
        QFETCH(bool, descending);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        const ClientOrderBy by = ClientOrderBy::Value(order);
        // A size of 1 is asked on purpose: the first rows expect three clients, so the result
        // shows that a search does not stop at the size.
        const QList<Client> page = firstChunk(by, descending, search, 1);
        QCOMPARE(idsOf(page), ids);
        // An empty page has no last client to use as a cursor, and last() must not be called on an
        // empty list.
        if (page.isEmpty()) return;
        QCOMPARE(idsOf(firstChunk(by, descending, search, 1, page.last())), QStringList());
        // Here the last match is passed as the later bound and is still in the result. Without a
        // search that bound is left out, as the paging test shows.
        QCOMPARE(idsOf(firstChunk(by, descending, search, 0, std::nullopt, page.last())), ids);
    }

    // Without a search the chunks page through the store's clients in the
    // order, each starting at its cursor, creation time included.
    void withoutSearchTheChunksPage_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("last name, descending")
            << int(ClientOrderBy::lastName) << true << QStringList{"c6", "c5", "c4", "c3", "c2", "c1"};
        QTest::newRow("created at") << int(ClientOrderBy::createdAt) << false
                                    << QStringList{"c1", "c2", "c3", "c4", "c5", "c6"};
        // Numbers compare as text: +213550 comes before +213661 and +213770, and c4's +33 comes
        // last because 3 sorts after 2.
        QTest::newRow("phone number")
            << int(ClientOrderBy::phoneNumber) << false << QStringList{"c1", "c2", "c5", "c3", "c6", "c4"};
    }
    void withoutSearchTheChunksPage() {
        QFETCH(int, order);
        QFETCH(bool, descending);
        QFETCH(QStringList, ids);
        const ClientOrderBy by = ClientOrderBy::Value(order);
        const QList<Client> first = firstChunk(by, descending, {}, 3);
        QCOMPARE(idsOf(first), ids.mid(0, 3));
        // The next chunk starts at the last one shown, which it holds again.
        QCOMPARE(idsOf(firstChunk(by, descending, {}, 4, first.last())), ids.mid(2, 4));
        // Bounded by ids[2], the chunk holds ids[0] and ids[1] only. It meets the chunk that
        // starts at ids[2] without a gap or an overlap, and the size of 0 does not make it empty.
        QCOMPARE(idsOf(firstChunk(by, descending, {}, 0, std::nullopt, first.last())), ids.mid(0, 2));
    }

    // Picking the current order flips the direction; another order is kept
    // app-wide, in the local settings too, with the direction as it was; a
    // double click flips. Each change is told once.
    void theOrderButtonFlipsOrKeepsTheDirection() {
        // The button works on the app-wide order, so the test fixes that before building it.
        ClientOrderBy::storeValue().add(ClientOrderBy::firstName);
        ClientOrderButton button;
        QSignalSpy changed(&button, &ClientOrderButton::changed);
        // The menu is never opened here, so aboutToShow is emitted by hand and the texts are read
        // after whatever the button does on it.
        const auto menuTexts = [&] {
            emit button.orderMenu()->aboutToShow();
            QStringList texts;
            for (QAction* action : button.orderMenu()->actions()) texts << action->text();
            return texts;
        };
        QCOMPARE(menuTexts(), (QStringList{"First name 📈", "Last name", "Created at", "Phone number"}));

        button.orderMenu()->actions()[0]->trigger();
        QVERIFY(button.descending());
        QCOMPARE(menuTexts()[0], "First name 📉");

        // Last name is not the current order, so this changes the order and leaves the direction
        // descending.
        button.orderMenu()->actions()[1]->trigger();
        QVERIFY(button.descending());
        QCOMPARE(ClientOrderBy::value(), ClientOrderBy::lastName);
        QCOMPARE(fixture_->settings->value("ClientOrderBy").toString(), "lastName");
        QCOMPARE(menuTexts(), (QStringList{"First name", "Last name 📉", "Created at", "Phone number"}));

        QTest::mouseDClick(&button, Qt::LeftButton);
        QVERIFY(!button.descending());
        // One for the flip, one for the new order and one for the double click; a change told
        // twice would make this 4.
        QCOMPARE(changed.count(), 3);
        ClientOrderBy::storeValue().add(ClientOrderBy::firstName);
    }

    // In phone order the field takes digits only, 9 for Algeria and 10
    // elsewhere; in name order anything.
    void phoneOrderLimitsTheDigits_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Ten digits are typed and nine kept, so the final 6 is the one dropped.
        QTest::newRow("Algeria, a 10th digit refused") << int(ClientOrderBy::phoneNumber) << "DZ"
                                                       << "0550123456"
                                                       << "055012345";
        QTest::newRow("France, 10 digits taken") << int(ClientOrderBy::phoneNumber) << "FR"
                                                 << "05501234567"
                                                 << "0550123456";
        // The letter is skipped and typing goes on, so the 5 after it still lands.
        QTest::newRow("letters refused") << int(ClientOrderBy::phoneNumber) << "DZ"
                                         << "05a5"
                                         << "055";
        QTest::newRow("names take anything") << int(ClientOrderBy::firstName) << "DZ"
                                             << "Nadia 0550123456"
                                             << "Nadia 0550123456";
    }
    void phoneOrderLimitsTheDigits() {
        QFETCH(int, order);
        QFETCH(QString, iso);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ClientSearchField field;
        field.setOrder(ClientOrderBy::Value(order), false);
        // The picker's first report is the country of the network address.
        QTRY_COMPARE(field.phoneCodePicker()->country().isoCode, QString("DZ"));
        if (iso != "DZ") {
            // The spy is attached after the picker's first report, so its count covers only the
            // choice made below.
            QSignalSpy reported(&field, &ClientSearchField::dialCountryChanged);
            // The dialog is opened first so that there is one to take chosen from; emitting that
            // signal stands in for a click on a country.
            field.phoneCodePicker()->openCountryDialog();
            emit field.phoneCodePicker()->countryDialog()->chosen(country(iso));
            QCOMPARE(reported.count(), 1);
        }
        QCOMPARE(field.dialCountry().isoCode, iso);
        // Typing key by key lets each refused character be dropped alone, as it would be for a
        // user.
        QTest::keyClicks(field.lineEdit(), typed);
        QCOMPARE(field.lineEdit()->text(), kept);
        // The field is never shown, so isVisible would be false in every row; isVisibleTo asks
        // whether the picker would show along with it.
        QCOMPARE(field.phoneCodePicker()->isVisibleTo(&field), order == int(ClientOrderBy::phoneNumber));
    }

    // The text settles 500 ms after the last key, trimmed, and is told once;
    // the label says the order and its direction.
    void theTextSettlesTrimmed() {
        ClientSearchField field;
        field.setOrder(ClientOrderBy::lastName, true);
        QCOMPARE(field.label()->text(), "Search and order clients by:  <b>Last name</b> 📉");
        QSignalSpy settled(&field, &ClientSearchField::settledTextChanged);
        QTest::keyClicks(field.lineEdit(), " Amr");
        QCOMPARE(settled.count(), 0);
        // Typed before the first part has settled, so both parts count as one text and only
        // "Amrani" is told, without the blanks at either end.
        QTest::keyClicks(field.lineEdit(), "ani ");
        QVERIFY(settled.wait(2000));
        QCOMPARE(settled.count(), 1);
        QCOMPARE(settled.first().first().toString(), "Amrani");
        QCOMPARE(field.settledText(), "Amrani");
        // Blanks added change nothing settled.
        QTest::keyClicks(field.lineEdit(), " ");
        // A full second is twice the settling time, so the wait running out shows that no signal
        // is due.
        QVERIFY(!settled.wait(1000));
    }

    // There is no prefix of a creation time to search: in that order the
    // field is off, says so, and holds no search.
    void creationOrderOffersNoSearch() {
        ClientSearchField field;
        field.setOrder(ClientOrderBy::firstName, false);
        QTest::keyClicks(field.lineEdit(), "Na");
        // The spy can come after the typing because the text needs 500 ms to settle. Waiting for
        // it gives the field a search that the change of order then has to clear.
        QSignalSpy settled(&field, &ClientSearchField::settledTextChanged);
        QVERIFY(settled.wait(2000));
        field.setOrder(ClientOrderBy::createdAt, false);
        QVERIFY(!field.lineEdit()->isEnabled());
        QCOMPARE(field.lineEdit()->text(), QString());
        QCOMPARE(field.settledText(), QString());
        QCOMPARE(field.lineEdit()->placeholderText(), "No search by creation date");
        field.setOrder(ClientOrderBy::lastName, false);
        QVERIFY(field.lineEdit()->isEnabled());
        QCOMPARE(field.lineEdit()->placeholderText(), "Search clients");
    }
};

// The class is declared in this source file, so its moc output is included below; without it the
// meta-object code of Q_OBJECT would be missing at link time.
QTEST_MAIN(ClientSearchTest)
#include "tst_client_search.moc"
