/*
 * Drives the product editor as a user would, by typing, clicking and picking, and then compares
 * three things: what the form shows, the product the page holds and the document in the back end.
 * One RoutingFixture serves the whole class, so tests seed the product they need again and restore
 * a role or plugin they changed. open enters the store, shows the router and returns the page once
 * it is built; cleanup closes it. Several tests write to the same product behind the editor's
 * back, and there the order of typing, outside write and save is what is being tested.
 */
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "extensions/calendar_duration.h"
#include "extensions/date_formater.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "interceptors/web_service_settings.h"
#include "pages/home/clients/client_unit_field.h"
#include "pages/home/storage/edit_product.h"
#include "pages/home/storage/exp_date_dialog.h"
#include "pages/home/storage/photo_dialog.h"
#include "pages/home/storage/photo_picture_area.h"
#include "pages/home/storage/photos_edit.h"
#include "pages/home/storage/price_row.h"
#include "pages/home/storage/price_section.h"
#include "pages/home/storage/product_form.h"
#include "pages/home/storage/tap_field.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/routing_service.h"
#include "services/store_service.h"
#include "shared/duration_picker.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/record_save_bar.h"
#include "shared/icon_text_button.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/toggle_switch.h"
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

// Ends in a slash, as ids are appended to it directly.
const QString kProducts = "stores/s1/products/";

// A list written as "100/1 Kilogram, 101/2 Kilogram".
QString listText(const QList<Price>& prices) {
    // A row without a unit has no trailing blank, and an empty list gives an empty text, so a
    // whole list can be compared as one string. Values print in their short form: 1200 and 12.5,
    // not 1200.00.
    QStringList rows;
    for (const Price& price : prices)
        rows << QStringLiteral("%1/%2%3")
                    .arg(price.value.toDouble())
                    .arg(price.quantity.toDouble())
                    .arg(price.unit ? ' ' + *price.unit : QString());
    return rows.join(", ");
}

// The reverse of listText: "50/3 Liter" gives value 50, quantity 3 and unit Liter, and an empty
// text gives no rows. Each row needs its slash, since both numbers are read without a check, and a
// unit must be a single word because the row is split at blanks.
QList<Price> listOf(const QString& text) {
    QList<Price> prices;
    for (const QString& row : text.split(", ", Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(' ');
        const QStringList numbers = parts.first().split('/');
        Price price{.value = numbers[0].toDouble(), .quantity = numbers[1].toDouble()};
        if (parts.size() > 1) price.unit = parts[1];
        prices << price;
    }
    return prices;
}

// An unknown key falls back to the sale prices, so a misspelt list name in a data row would test
// that list without complaint.
PriceList listNamed(const QString& key) {
    for (PriceList list : PriceLists::all())
        if (PriceLists::key(list) == key) return list;
    return PriceList::prices;
}

}  // namespace

// The product editor through the app's router on a whole temporary back end,
// with members of every role of "Feu Stop" ("s1"), whose currency is DZD. No
// outside service is reached.
class EditProductTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Declared before window_, so the back end outlives the window and the editor inside it.
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    // One lot of 5 makes a stock of 5, the number the quantity field is expected to show. There is
    // no offer, so the offer section starts without rows.
    Product sample(const QString& id, const QString& name) const {
        return Product{.id = id,
                       .name = name,
                       .storeId = "s1",
                       .currency = "DZD",
                       .prices = {Price{.value = 1200, .quantity = 1, .unit = "Piece"}},
                       .purchasePrices = {Price{.value = 800, .quantity = 5, .unit = "Piece"}},
                       .isActive = true,
                       .brand = "Sicli",
                       .description = "Poudre ABC, 6 kg"};
    }
    // Returns the product as read back from the back end, not the one passed in, so that tests
    // compare with what is really stored. Seeding the same id again is how a test gets a known
    // state after another has changed it.
    Product seed(const Product& product) {
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Set, kProducts + product.id, product.json().toMap()});
        fixture_->commitOutside(batch);
        return Product::fromJson(stored(product.id));
    }
    // A missing document comes back as an empty map, so isEmpty() on the result means that the
    // product does not exist.
    QVariantMap stored(const QString& id) const {
        return fixture_->storedDocument(kProducts + id).value_or(QVariantMap());
    }
    // Changes the document without going through the editor, the way another device would. The
    // page learns of it by its live data, some time after this returns.
    void changeOutside(const QString& id, const QVariantMap& fields) {
        engine::db::Batch batch;
        batch.append(testing::update(kProducts + id, fields));
        fixture_->commitOutside(batch);
    }
    // The role is kept in two places, under the store's employees and under the user's stores.
    // Both are written in one batch so that they never disagree.
    void setRole(const QString& who, const QString& role) {
        engine::db::Batch batch;
        const QString uid = fixture_->uids.value(who);
        batch.append(testing::update("stores/s1", {{"employees." + uid, role}}));
        batch.append(testing::update("users/" + uid, {{"stores.s1", role}}));
        fixture_->commitOutside(batch);
    }

    // The editor at the location for the member, once it shows a product;
    // with a product, handed to it as the list hands it.
    EditProductState* open(const QString& who, const QString& location, std::optional<Product> product = {},
                           int width = 1400) {
        // Enters store s1 as the member first; a member who cannot enter gives null, which the
        // tests catch with QVERIFY(page).
        if (!fixture_->enter(who, "s1")) return nullptr;
        // With a product, the router starts at the list and goes on from there, because the
        // product travels with the navigation; without one, the editor is opened from its path
        // alone and has to find the product itself.
        window_ = showAppRouter(window_, product ? "/storage" : location, width);
        // Owned by the window as its parent, so it goes when window_ is reset. toasts() and
        // toastTitled() look it up there.
        new ToastHost(window_.get());
        if (product) {
            if (!QTest::qWaitFor(
                    [] { return RoutingService::router()->currentLocation().path() == "/storage"; }))
                return nullptr;
            RoutingService::router()->go(location, QVariant::fromValue(*product));
        }
        EditProductState* page = nullptr;
        // Visible is not enough: the page must hold a product and have been built at least once,
        // otherwise the form and its rows could still be missing when a test reaches for them.
        const bool shown = QTest::qWaitFor(
            [&] {
                page = window_->findChild<EditProductState*>();
                return page && page->isVisible() && page->prod() && page->buildCount() > 0;
            },
            10000);
        return shown ? page : nullptr;
    }

    // Counts open cards alone, so a toast that is already closing no longer appears. Without a
    // window the list is empty.
    QStringList toasts() const {
        QStringList titles;
        if (ToastHost* host = window_ ? window_->findChild<ToastHost*>() : nullptr)
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }
    // Gives the card itself, for pressing its button, where toasts() gives titles to compare. It
    // needs a window, which it uses without a check.
    ToastCard* toastTitled(const QString& title) const {
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* label = qobject_cast<QLabel*>(card->title());
                    label && label->text() == title && card->item()->isOpen())
                    return card;
        return nullptr;
    }

    // The product photos stored in the back end's files.
    QStringList storedPhotoFiles() const {
        // Looks at the files on disk, not at the product's photo list, so it also sees uploads
        // that no product mentions.
        QStringList found;
        for (const QString& file : filesUnder(fixture_->backend->folder()))
            if (file.contains("stores/s1/products/") && file.endsWith(".png")) found << file;
        return found;
    }
    // A picture picked and saved through the photos section's dialog.
    static bool addPhoto(EditProductState* page, PictureChooser& chooser, const QString& file) {
        QImage picture(QSize(400, 300), QImage::Format_RGB32);
        picture.fill(QColor(0x2196F3));
        if (!picture.save(file)) return false;
        PhotosEditor* photos = page->form()->photos();
        // The order matters: the dialog must be visible before its picture is chosen, the chooser
        // must have its answer before the click that asks for it, and the dialog must no longer be
        // busy before Save is pressed. Callers count the stored files as soon as this returns,
        // which is why it waits for the dialog to go.
        photos->addButton()->click();
        if (!QTest::qWaitFor([&] { return photos->dialog() && photos->dialog()->isVisible(); })) return false;
        chooser.answer = file;
        photos->dialog()->picture()->addButton()->click();
        if (!QTest::qWaitFor([&] { return photos->dialog() && !photos->dialog()->busy(); })) return false;
        photos->dialog()->saveButton()->click();
        return QTest::qWaitFor([&] { return !photos->dialog(); }, 10000);
    }

    // Sends real key presses, because setText() skips the validator and does not emit textEdited.
    // What ends up in the input may therefore be less than the text given.
    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }
    static PriceSection* section(EditProductState* page, PriceList list) {
        return page->form()->section(list);
    }
    // Looks the rows up anew at each call, as adding, removing or a live change can replace them.
    // A position past the end gives null.
    static PriceRow* row(EditProductState* page, PriceList list, int position) {
        return section(page, list)->rows().value(position);
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        // Both web services point to an address that cannot be reached, which keeps the tests from
        // depending on a network.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/ipGeolocation", FakeWebServer::unreachableUrl().toString()},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
    }
    // The window is closed before the router is reset, as it shows that router's pages.
    void cleanup() {
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() { fixture_.reset(); }

    // The title and the bar's actions follow whether the route's product is
    // new, and the role.
    void titleAndActions_data() {
        // The column "opened" says how the editor is reached: "new" and "stored" hand a product
        // over with the navigation, while "path" and "unknown" give nothing but the location.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("newRequest");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("a new product handed over") << "manager"
                                                   << "new"
                                                   << "Add a Product" << false << false;
        QTest::newRow("a stored product handed over") << "manager"
                                                      << "stored"
                                                      << "Modify Product" << true << true;
        QTest::newRow("a stored product, by its path") << "manager"
                                                       << "path"
                                                       << "Modify Product" << true << true;
        QTest::newRow("an unknown id, by its path") << "manager"
                                                    << "unknown"
                                                    << "Modify Product" << true << true;
        QTest::newRow("an employee") << "employee"
                                     << "stored"
                                     << "Modify Product" << true << false;
    }
    void titleAndActions() {
        QFETCH(QString, role);
        QFETCH(QString, opened);
        QFETCH(QString, title);
        QFETCH(bool, newRequest);
        QFETCH(bool, deletes);
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = nullptr;
        if (opened == "new") {
            QVERIFY(fixture_->enter(role, "s1"));
            // Made with EUR on purpose, while the store uses DZD; the product built for an unknown
            // id further down must take the store's currency.
            Product fresh = Product::empty("EUR", "p9");
            page = open(role, "/storage/p9", fresh);
        } else if (opened == "stored") {
            page = open(role, "/storage/p1", stored);
        } else {
            page = open(role, opened == "path" ? "/storage/p1" : "/storage/unknown7");
        }
        QVERIFY(page);
        QCOMPARE(page->title()->text(), title);
        QCOMPARE(page->newRequestButton()->isVisible(), newRequest);
        QCOMPARE(page->deleteButton()->isVisible(), deletes);
        if (opened == "unknown") {
            // A new product under that id, in the store's currency, with one lot and one tier of 1.
            QCOMPARE(page->prod()->id, QString("unknown7"));
            // The product is new although the title says "Modify Product": the title follows the
            // product handed over with the route, and here none was.
            QVERIFY(page->prod()->isNew);
            QCOMPARE(page->prod()->currency, QString("DZD"));
            QCOMPARE(listText(page->prod()->purchasePrices), QString("1/1"));
            QCOMPARE(listText(page->prod()->prices), QString("1/1"));
            QVERIFY(page->prod()->isActive);
        } else if (opened != "new") {
            QCOMPARE(page->form()->name()->text(), QString("Extincteur ABC 6 kg"));
            QCOMPARE(page->form()->brand()->text(), QString("Sicli"));
            QCOMPARE(page->form()->description()->toPlainText(), QString("Poudre ABC, 6 kg"));
            QCOMPARE(page->form()->quantity()->text(), QString("5"));
            // The date is written with the French formatter even though the tests run in English.
            QCOMPARE(page->form()->createdAt()->text(),
                     DateFormater("d-MM-yyyy", "fr").format(stored.createdAt));
        }
    }

    // Below manager every value shows and nothing can be changed or saved.
    void belowManagerNothingChanges() {
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = open("employee", "/storage/p1", stored);
        QVERIFY(page);
        ProductForm* form = page->form();
        // The text inputs, the tap fields, the active switch and the Save button are checked in
        // one loop; the object name in the message tells which one was left enabled.
        for (QWidget* input : std::initializer_list<QWidget*>{
                 form->name(), form->brand(), form->description(), form->expirationDate(),
                 form->expirationDuration(), form->active(), page->saveBar()->button()})
            QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
        // All lists are visited, but the sample has no offers, so for that list the add button is
        // what gets checked.
        for (PriceList list : PriceLists::all()) {
            QVERIFY(!section(page, list)->addButton()->isEnabled());
            for (PriceRow* shown : section(page, list)->rows())
                for (QWidget* input : std::initializer_list<QWidget*>{
                         shown->valueInput(), shown->quantityInput(), shown->unitField()})
                    QVERIFY(!input->isEnabled());
        }
        QCOMPARE(row(page, PriceList::prices, 0)->valueInput()->text(), QString("1200"));
        // Called directly, past the disabled button: save() itself must refuse the role and not
        // rely on the button being off.
        QVERIFY(!awaitTask(page->save()));
        // The local product named stored hides the method of that name, hence this->stored here
        // and in later tests.
        QCOMPARE(stored.name, Product::fromJson(this->stored("p1")).name);
    }

    // The rules of the text inputs, checked on Save only.
    void textRules_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each limit is tried on both sides: 70 letters pass and 71 fail, 250 pass and 251 fail.
        // Blanks alone fail for the name but are accepted for the brand and the description.
        const QString tooLong70 = "Value must have a length less than or equal to 70.";
        QTest::newRow("name of 70") << "name" << QString(70, 'a') << "";
        QTest::newRow("name of 71") << "name" << QString(71, 'a') << tooLong70;
        QTest::newRow("name of blanks") << "name"
                                        << "   "
                                        << "This field cannot be empty.";
        QTest::newRow("blank brand") << "brand"
                                     << "  "
                                     << "";
        QTest::newRow("brand of 71") << "brand" << QString(71, 'b') << tooLong70;
        QTest::newRow("blank description") << "description"
                                           << "   "
                                           << "";
        QTest::newRow("description of 250") << "description" << QString(250, 'd') << "";
        QTest::newRow("description of 251")
            << "description" << QString(251, 'd') << "Value must have a length less than or equal to 250.";
    }
    void textRules() {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Each row gets a product of its own: "name of 70" becomes freshnameof70. As that id was
        // never stored, a document under it afterwards proves that this row's save went through.
        const QString id = QString("fresh%1").arg(QTest::currentDataTag()).remove(' ');
        EditProductState* page = open("manager", "/storage/" + id);
        QVERIFY(page);
        ProductForm* form = page->form();
        // A valid name goes in first, so that the input under test is the one that can make the
        // save fail.
        retype(form->name(), "Extincteur CO2 2 kg");
        if (input == "description") {
            // The description is a multi-line edit, which retype does not take. It starts empty in
            // a new product, so there is nothing to clear.
            form->description()->setFocus();
            QTest::keyClicks(form->description(), typed);
        } else {
            retype(input == "name" ? form->name() : form->brand(), typed);
        }
        FormField* field = form->form()->field(input);
        // Typing alone must not raise the message; it appears after save() has checked the form.
        QVERIFY(field->errorText().isEmpty());
        const bool saved = awaitTask(page->save());
        QCOMPARE(field->errorText(), message);
        QCOMPARE(saved, message.isEmpty());
        QCOMPARE(stored(id).isEmpty(), !saved);
        // A refused save also shows a toast. An accepted one stores the text as typed, blanks
        // included: a brand of two blanks stays two blanks.
        if (!saved)
            QTRY_VERIFY(toasts().contains("Please fill in all required fields"));
        else
            QCOMPARE(stored(id).value(input).toString(), typed);
    }

    // Adding and removing rows: a lot or tier one above the last, an offer
    // one below; the last lot and tier stay; an empty list starts at 1/1.
    void priceListEdits_data() {
        QTest::addColumn<QString>("lots");
        QTest::addColumn<QString>("offers");
        QTest::addColumn<QString>("tiers");
        QTest::addColumn<QString>("list");
        // The presses are carried out in order on the card named by "list". A new row takes its
        // unit from the row it is counted from, and "removeShown" is what the remove button must
        // look like afterwards.
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("removeShown");
        QTest::newRow("a tier after 100/1")
            << "10/5"
            << ""
            << "100/1 Kilogram"
            << "prices" << QStringList{"add"} << "100/1 Kilogram, 101/2 Kilogram" << true;
        // With no offers yet, the first is counted from the last tier, 100/10, giving 99/9; the
        // second is counted from that offer, giving 98/8.
        QTest::newRow("offers after tier 100/10")
            << "10/5"
            << ""
            << "100/10"
            << "offerPrice" << QStringList{"add", "add"} << "99/9, 98/8" << true;
        QTest::newRow("an offer after the last offer")
            << "10/5"
            << "50/3 Liter"
            << "100/10"
            << "offerPrice" << QStringList{"add"} << "50/3 Liter, 49/2 Liter" << true;
        QTest::newRow("a lot after 12.5/3")
            << "12.5/3"
            << ""
            << "1/1"
            << "purchasePrices" << QStringList{"add"} << "12.5/3, 13.5/4" << true;
        QTest::newRow("the last lot stays") << "10/5"
                                            << ""
                                            << "1/1"
                                            << "purchasePrices" << QStringList{"remove"} << "10/5" << false;
        QTest::newRow("the last tier stays") << "10/5"
                                             << ""
                                             << "1/1"
                                             << "prices" << QStringList{"remove"} << "1/1" << false;
        QTest::newRow("a second tier goes") << "10/5"
                                            << ""
                                            << "1/1, 2/5"
                                            << "prices" << QStringList{"remove"} << "1/1" << false;
        QTest::newRow("the one offer goes") << "10/5"
                                            << "7/2"
                                            << "1/1"
                                            << "offerPrice" << QStringList{"remove"} << "" << false;
        QTest::newRow("no lots: a first one") << ""
                                              << ""
                                              << "1/1"
                                              << "purchasePrices" << QStringList{"add"} << "1/1" << false;
        QTest::newRow("no tiers: a first one") << "10/5"
                                               << ""
                                               << ""
                                               << "prices" << QStringList{"add"} << "1/1" << false;
    }
    void priceListEdits() {
        QFETCH(QString, lots);
        QFETCH(QString, offers);
        QFETCH(QString, tiers);
        QFETCH(QString, list);
        QFETCH(QStringList, presses);
        QFETCH(QString, expected);
        QFETCH(bool, removeShown);
        Product product = sample("p1", "Extincteur ABC 6 kg");
        product.purchasePrices = listOf(lots);
        product.offerPrice = listOf(offers);
        product.prices = listOf(tiers);
        const Product stored = seed(product);
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        PriceSection* card = section(page, listNamed(list));
        // The card must start with as many rows as were seeded, so that a wrong start is not
        // mistaken for a wrong press.
        QCOMPARE(card->rows().size(), listOf(list == "prices"       ? tiers
                                             : list == "offerPrice" ? offers
                                                                    : lots)
                                          .size());
        for (const QString& press : presses) {
            IconTextButton* button = press == "add" ? card->addButton() : card->removeButton();
            // A hidden button is skipped, as a user could not press it. That is how "remove" on a
            // single lot or tier leaves the list as it was.
            if (button->isVisible()) button->click();
            QTRY_COMPARE(page->buildCount() > 0, true);
        }
        // The product changes with the press, while the card's rows follow at the next build; the
        // first is compared at once and the second is waited for.
        QCOMPARE(listText(PriceLists::of(*page->prod(), listNamed(list))), expected);
        QTRY_COMPARE(card->rows().size(), listOf(expected).size());
        QCOMPARE(card->removeButton()->isVisible(), removeShown);
        if (!card->rows().isEmpty())
            QCOMPARE(card->rows().constLast()->valueInput()->text(),
                     NumExtensions::format(listOf(expected).constLast().value));
        // What Save writes is what the card shows.
        QVERIFY(awaitTask(page->save()));
        // Read from the stored document, so the list is checked a second time after going through
        // the save.
        QCOMPARE(listText(PriceLists::of(Product::fromJson(this->stored("p1")), listNamed(list))), expected);
        // The lots are the stock.
        QCOMPARE(page->form()->quantity()->text(), NumExtensions::format(Number(page->prod()->quantity())));
    }

    // A tier of value 0 gives an offer of -1, which Save refuses until it is corrected.
    void aNegativeOfferFailsSave() {
        Product product = sample("p1", "Extincteur ABC 6 kg");
        // The offer is one below the tier in both numbers: value 0 - 1 = -1 and quantity 10 - 1 =
        // 9. The value breaks the rule and the quantity is fine, so correcting the value to 5 is
        // enough to store 5/9.
        product.prices = {Price{.value = 0, .quantity = 10}};
        EditProductState* page = open("manager", "/storage/p1", seed(product));
        QVERIFY(page);
        section(page, PriceList::offerPrice)->addButton()->click();
        QTRY_COMPARE(section(page, PriceList::offerPrice)->rows().size(), 1);
        PriceRow* offer = row(page, PriceList::offerPrice, 0);
        QCOMPARE(offer->valueInput()->text(), QString("-1"));
        QVERIFY(!awaitTask(page->save()));
        QCOMPARE(offer->valueField()->errorText(), QString("Value must be greater than or equal to 0."));
        // The refused save must not have written the offer.
        QVERIFY(!stored("p1").value("offerPrice").toList().size());
        retype(offer->valueInput(), "5");
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(listText(Product::fromJson(stored("p1")).offerPrice), QString("5/9"));
    }

    // A price or a quantity beyond what money keeps exactly fails Save with
    // the bound: nothing is stored rounded, and the typed text stays. The
    // largest one kept exactly is stored as typed.
    void amountsBeyondExactMoneyFailSave_data() {
        // The list travels as a plain int and is cast back in the test; "quantity" chooses which
        // of the row's two inputs is typed into.
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("quantity");
        QTest::newRow("a tier's price") << int(PriceList::prices) << false;
        QTest::newRow("a lot's price") << int(PriceList::purchasePrices) << false;
        QTest::newRow("a lot's quantity") << int(PriceList::purchasePrices) << true;
    }
    void amountsBeyondExactMoneyFailSave() {
        QFETCH(int, list);
        QFETCH(bool, quantity);
        EditProductState* page = open("manager", "/storage/p1", seed(sample("p1", "Extincteur ABC 6 kg")));
        QVERIFY(page);
        PriceRow* first = row(page, PriceList(list), 0);
        QLineEdit* input = quantity ? first->quantityInput() : first->valueInput();
        FormField* field = quantity ? first->quantityField() : first->valueField();
        const QString tooLarge = "99999999999999999999.99";
        retype(input, tooLarge);
        // Taken after typing and before the save, then compared as a whole document, so that a
        // refused save may not change any field.
        const QVariantMap before = stored("p1");
        QVERIFY(!awaitTask(page->save()));
        QCOMPARE(field->errorText(), QString("Value must be less than or equal to 9999999999999.99."));
        QCOMPARE(stored("p1"), before);
        QCOMPARE(input->text(), tooLarge);

        // The bound itself is allowed. It is compared with two fixed decimals, so a value rounded
        // to a whole number would show.
        retype(input, "9999999999999.99");
        QVERIFY(awaitTask(page->save()));
        const Price saved = PriceLists::of(Product::fromJson(stored("p1")), PriceList(list)).first();
        QCOMPARE(QString::number((quantity ? saved.quantity : saved.value).toDouble(), 'f', 2),
                 QString("9999999999999.99"));
    }

    // What the price inputs take, their labels and the unit menu.
    void priceInputs() {
        Product product = sample("p1", "Extincteur ABC 6 kg");
        // Kilogram is a unit the menu offers, Barrel is not; the two rows cover both cases.
        product.prices = {Price{.value = 100, .quantity = 1, .unit = "Kilogram"},
                          Price{.value = 90, .quantity = 10, .unit = "Barrel"}};
        EditProductState* page = open("manager", "/storage/p1", seed(product));
        QVERIFY(page);
        // Labels are numbered from 0 within each list, so the first row of both lists reads
        // "Price: 0".
        for (PriceList list : {PriceList::purchasePrices, PriceList::prices})
            QCOMPARE(row(page, list, 0)->valueLabel()->text(), QString("Price: 0"));
        QCOMPARE(row(page, PriceList::prices, 1)->valueLabel()->text(), QString("Price: 1"));

        PriceRow* first = row(page, PriceList::prices, 0);
        // The input takes two decimals: the 5 is refused as it is typed, leaving 12.34, and the
        // number is not rounded up to 12.35. Below, the letter in "3a.5" is dropped the same way.
        retype(first->valueInput(), "12.345");
        QCOMPARE(first->valueInput()->text(), QString("12.34"));
        retype(first->quantityInput(), "3a.5");
        QCOMPARE(first->quantityInput()->text(), QString("3.5"));
        QCOMPARE(listText(page->prod()->prices.mid(0, 1)), QString("12.34/3.5 Kilogram"));

        // The fields are keyed by the list's key and the row's position, as in "prices-0".
        QHash<QString, ClientUnitField*> units = page->unitControllers();
        QVERIFY(units.contains("prices-0") && units.contains("purchasePrices-0"));
        // A unit outside the catalogue: kept, nothing chosen in the menu, the clear button shown.
        ClientUnitField* outside = units.value("prices-1");
        QCOMPARE(outside->unit(), QString("Barrel"));
        QCOMPARE(outside->combo()->currentIndex(), -1);
        QVERIFY(outside->clearButton()->isVisible());
        // Clearing a unit hides its button and stores the row without one.
        units.value("prices-0")->clearButton()->click();
        QTRY_VERIFY(!units.value("prices-0")->clearButton()->isVisible());
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(listText(Product::fromJson(stored("p1")).prices), QString("12.34/3.5, 90/10 Barrel"));
        // A cleared unit may be stored as a null or left out; both read back as no unit.
        QVERIFY(!stored("p1").value("prices").toList().first().toMap().value("unit").isValid() ||
                stored("p1").value("prices").toList().first().toMap().value("unit").isNull());
    }

    // The expiry date: its picker opens on the stored day but offers today
    // on; its end button clears it; the duration's clears it too.
    void expiryDateAndDuration() {
        Product product = sample("p1", "Extincteur ABC 6 kg");
        // A day in the past, below the earliest day the picker offers. The field must still show
        // it, although it could not be picked again.
        product.expirationDate = engine::DateTime::local(2020, 1, 5);
        // 24 * 3 + 5 = 77 hours, which the field reads as 3 days, 5 hours.
        product.expirationDuration = std::chrono::hours(24 * 3 + 5);
        EditProductState* page = open("manager", "/storage/p1", seed(product));
        QVERIFY(page);
        TapField* date = page->form()->expirationDate();
        QCOMPARE(date->text(), QString("5-01-2020"));
        QCOMPARE(page->form()->expirationDuration()->text(), QString("3 days, 5 hours"));
        QTest::mouseClick(date, Qt::LeftButton);
        ExpDateDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window_->findChild<ExpDateDialog*>()));
        QCOMPARE(dialog->calendar()->minimumDate(), QDate::currentDate());
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(5138, 11, 16));
        // Counted from the real current day, because the picker's minimum is today; a fixed date
        // would fall below it in time.
        const QDate chosen = QDate::currentDate().addDays(30);
        dialog->calendar()->setSelectedDate(chosen);
        dialog->accept();
        // Converted to local time before the day is taken, since midnight in local time can fall
        // on another day in UTC.
        QTRY_COMPARE(page->prod()->expirationDate.value_or(engine::DateTime()).toLocal().toQDateTime().date(),
                     chosen);
        QTRY_COMPARE(date->text(), page->prod()->expirationDateFormatter());
        date->endButton()->trigger();
        QTRY_VERIFY(!page->prod()->expirationDate);
        QTRY_VERIFY(date->text().isEmpty());
        // The duration's picker starts at the product's duration; a cancel changes nothing.
        TapField* duration = page->form()->expirationDuration();
        QTest::mouseClick(duration, Qt::LeftButton);
        DurationPickerDialog* picker = nullptr;
        QTRY_VERIFY((picker = window_->findChild<DurationPickerDialog*>()) && picker->isVisible());
        QCOMPARE(picker->windowTitle(), QString("Expiration Duration"));
        QCOMPARE(picker->duration(), *product.expirationDuration);
        picker->cancelButton()->click();
        // The dialog may be deleted or just hidden after closing, and either counts as closed.
        QTRY_VERIFY(!window_->findChild<DurationPickerDialog*>() ||
                    !window_->findChild<DurationPickerDialog*>()->isVisible());
        QCOMPARE(page->prod()->expirationDuration, product.expirationDuration);
        QTest::mouseClick(duration, Qt::LeftButton);
        QTRY_VERIFY((picker = window_->findChild<DurationPickerDialog*>()) && picker->isVisible());
        // A year of validity reads as one, as the picker and the certificate read it.
        QTest::mouseClick(picker->yearsButton(), Qt::LeftButton);
        // With years selected, one step up adds a year to the 3 days, 5 hours the picker opened
        // on. The text then reads 1 year, 3 days, without the hours.
        QTest::keyClick(picker->dial(), Qt::Key_Up);
        QCOMPARE(picker->durationText()->text(), QString("1 year, 3 days"));
        // Set to exactly one calendar year, so that the field has no days or hours left to show.
        picker->dial()->setDuration(CalendarDuration::of(1, 0, 0));
        picker->confirmButton()->click();
        QTRY_COMPARE(duration->text(), QString("1 year"));
        duration->endButton()->trigger();
        QTRY_VERIFY(!page->prod()->expirationDuration);
        // Both ends were cleared in the form; the save must also clear them in the document, where
        // the seeded date and duration still stand.
        QVERIFY(awaitTask(page->save()));
        const Product saved = Product::fromJson(stored("p1"));
        QVERIFY(!saved.expirationDate && !saved.expirationDuration);
    }

    // A new product's first save lets the server stamp its creation time;
    // the product is then no longer new and a second save writes the time the page shows.
    void twoSavesOfANewProduct() {
        QVERIFY(fixture_->enter("manager", "s1"));
        const Product fresh = Product::empty("EUR", "p7");
        EditProductState* page = open("manager", "/storage/p7", fresh);
        QVERIFY(page);
        retype(page->form()->name(), "Extincteur CO2 5 kg");
        page->saveBar()->button()->click();
        QTRY_VERIFY(toasts().contains("Your product has been saved"));
        const QVariantMap first = stored("p7");
        QCOMPARE(first.value("name").toString(), QString("Extincteur CO2 5 kg"));
        // The product stops being new after the first save, yet the title stays "Add a Product",
        // as it belongs to how the editor was opened.
        QVERIFY(!page->prod()->isNew);
        // The time from Product::empty is replaced by the server's. The second save must then
        // write the time the page holds, which the last check compares.
        QVERIFY(Product::fromJson(first).createdAt != fresh.createdAt);
        QCOMPARE(page->title()->text(), QString("Add a Product"));

        retype(page->form()->brand(), "Desautel");
        QVERIFY(awaitTask(page->save()));
        const Product second = Product::fromJson(stored("p7"));
        QCOMPARE(second.brand, std::optional<QString>("Desautel"));
        QCOMPARE(second.createdAt, page->prod()->createdAt);
    }

    // The manager was lowered elsewhere: the refusal is said, every edit
    // stays and a new product stays new.
    void aRefusedSaveKeepsEveryEdit() {
        QVERIFY(fixture_->enter("manager", "s1"));
        EditProductState* page = open("manager", "/storage/p8", Product::empty("EUR", "p8"));
        QVERIFY(page);
        retype(page->form()->name(), "Extincteur eau 9 L");
        retype(row(page, PriceList::prices, 0)->valueInput(), "4500");
        // The role drops after the edits were typed as a manager, so the inputs were enabled and
        // the refusal comes at the save.
        setRole("manager", "employee");
        // The members are shared by all tests, so the role is given back even if a check below
        // ends the test early.
        const auto restore = qScopeGuard([this] { setRole("manager", "manager"); });
        // Before the page hears of it.
        QVERIFY(!awaitTask(page->save()));
        // Compared as the whole list: the refusal is said once and no success toast stands beside
        // it.
        QTRY_COMPARE(toasts(), QStringList{"You do not have permission to do this"});
        QVERIFY(stored("p8").isEmpty());
        QVERIFY(page->prod()->isNew);
        QCOMPARE(page->form()->name()->text(), QString("Extincteur eau 9 L"));
        QCOMPARE(listText(page->prod()->prices), QString("4500/1"));
    }

    // Requests raise the requested-quantity counter; a product save never writes it.
    void aSaveKeepsTheRequestCounter() {
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        retype(page->form()->name(), "Extincteur ABC 9 kg");
        // The editor was opened before this write, so its own copy of the product does not hold
        // the 7.
        changeOutside("p1", {{"db_quantity", 7}});
        // Saved from the copy taken before the page hears of the counter.
        QCoro::Task<bool> saving = page->save();
        // A QCoro task starts running when the coroutine is called, so the save is under way
        // before the wait begins. The task can be moved but not copied, hence std::move.
        QVERIFY(awaitTask(std::move(saving)));
        QCOMPARE(this->stored("p1").value("name").toString(), QString("Extincteur ABC 9 kg"));
        QCOMPARE(this->stored("p1").value("db_quantity").toInt(), 7);
    }

    // A lot reduced elsewhere (a request done) shows its new quantity while
    // the user left the lots alone; once they touched them, Save merges
    // them: the user's count less what was taken elsewhere since (6 - (3 -
    // 2)). A name changed on both sides is asked, and the user's or the
    // other device's is written as they answer.
    void aLiveChangeKeepsWhatWasTyped_data() {
        QTest::addColumn<bool>("keepMine");
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<QString>("savedLots");
        QTest::newRow("keep mine") << true << "Extincteur ABC 6 kg (neuf)"
                                   << "800/5";
        QTest::newRow("take theirs") << false << "Renamed elsewhere"
                                     << "800/5";
    }
    void aLiveChangeKeepsWhatWasTyped() {
        QFETCH(bool, keepMine);
        QFETCH(QString, savedName);
        QFETCH(QString, savedLots);
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        // The name is typed before the outside change and the lots are left alone, so the same
        // change must update the lots on screen and leave the name as typed.
        retype(page->form()->name(), "Extincteur ABC 6 kg (neuf)");
        changeOutside("p1",
                      {{"purchasePrices", QVariantList{Price{.value = 800, .quantity = 3}.json().toMap()}},
                       {"name", "Renamed elsewhere"}});
        QTRY_COMPARE(row(page, PriceList::purchasePrices, 0)->quantityInput()->text(), QString("3"));
        QCOMPARE(page->form()->quantity()->text(), QString("3"));
        QCOMPARE(page->form()->name()->text(), QString("Extincteur ABC 6 kg (neuf)"));

        // From here the lots count as touched, with 3 as the quantity the user started from.
        retype(row(page, PriceList::purchasePrices, 0)->quantityInput(), "6");
        // One more unit is taken elsewhere, from 3 to 2. The save must subtract it from what was
        // typed: 6 - (3 - 2) = 5, the 800/5 of both data rows.
        changeOutside("p1",
                      {{"purchasePrices", QVariantList{Price{.value = 800, .quantity = 2}.json().toMap()}}});
        QTRY_COMPARE(page->productState()->stored().purchasePrices.value(0).quantity.toDouble(), 2.0);
        // The name alone is put to the user. The lots changed on both sides too, but they can be
        // merged and raise no question.
        QCOMPARE(page->productState()->conflicts(), QStringList{"Name"});
        // The typed 6 stays on screen until the save merges it.
        QCOMPARE(row(page, PriceList::purchasePrices, 0)->quantityInput()->text(), QString("6"));
        page->saveBar()->button()->click();
        EditConflictDialog* asked = nullptr;
        QTRY_VERIFY((asked = window_->findChild<EditConflictDialog*>()) && asked->isVisible());
        (keepMine ? asked->keepMineButton() : asked->takeTheirsButton())->click();
        // The form shows what was saved, and nothing is left to settle.
        QTRY_COMPARE(page->form()->name()->text(), savedName);
        // The answer to the dialog lets the save continue, so its end is awaited before the stored
        // document is read.
        QTRY_VERIFY(!page->saving() && page->productState()->conflicts().isEmpty());
        // The rows follow on the page's next build.
        QTRY_COMPARE(row(page, PriceList::purchasePrices, 0)->quantityInput()->text(),
                     savedLots.section('/', 1));
        QCOMPARE(this->stored("p1").value("name").toString(), savedName);
        QCOMPARE(listText(Product::fromJson(this->stored("p1")).purchasePrices), savedLots);
    }

    // A lot removed here that a request done elsewhere took from meanwhile
    // is kept, and the Save says so; the form then shows what was stored.
    void aRemovedLotTakenElsewhereIsKept() {
        Product product = sample("p1", "Extincteur ABC 6 kg");
        product.purchasePrices = listOf("800/5 Piece, 900/2 Piece");
        const Product stored = seed(product);
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        // Removes the last lot, 900/2. Nothing is saved yet, so the document still lists both.
        section(page, PriceList::purchasePrices)->removeButton()->click();
        QTRY_COMPARE(listText(page->prod()->purchasePrices), QString("800/5 Piece"));
        QVariantList taken;
        // The same two lots, with the second down from 2 to 1, as if a request done elsewhere had
        // used one unit of the lot just removed here.
        for (const Price& lot : listOf("800/5 Piece, 900/1 Piece")) taken << lot.json().toMap();
        changeOutside("p1", {{"purchasePrices", taken}});
        // Waits until the page has received the change, so that the save below merges knowingly
        // and is not refused or surprised by it.
        QTRY_COMPARE(listText(page->productState()->stored().purchasePrices),
                     QString("800/5 Piece, 900/1 Piece"));
        QVERIFY(page->productState()->conflicts().isEmpty());

        QVERIFY(awaitTask(page->save()));
        QCOMPARE(listText(Product::fromJson(this->stored("p1")).purchasePrices),
                 QString("800/5 Piece, 900/1 Piece"));
        // The stored stock follows the lots that were kept: 5 + 1 = 6.
        QCOMPARE(this->stored("p1").value("quantity").toDouble(), 6.0);
        QTRY_VERIFY(
            toasts().contains("Purchase prices you removed were kept: stock was taken from them elsewhere"));
        // The page's product takes the merged lots with the save, while the second row comes back
        // at the next build and is waited for.
        QCOMPARE(listText(page->prod()->purchasePrices), QString("800/5 Piece, 900/1 Piece"));
        QTRY_COMPARE(section(page, PriceList::purchasePrices)->rows().size(), 2);
    }

    // A product deleted elsewhere shows as deleted, with Save off, and what
    // was typed stays on screen; a Save pressed before the editor heard of
    // the deletion is refused with the reason. Nothing brings it back.
    void aDeletedProductIsNeverSavedAgain_data() {
        QTest::addColumn<bool>("heard");
        QTest::newRow("heard of") << true;
        QTest::newRow("not heard of yet") << false;
    }
    void aDeletedProductIsNeverSavedAgain() {
        QFETCH(bool, heard);
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        QVERIFY(!page->goneNotice()->isVisible());
        retype(page->form()->name(), "Extincteur ABC 9 kg");
        // Deleted after the name was typed, so there is an unsaved edit that must survive on
        // screen.
        fixture_->commitOutside({{engine::db::WriteKind::Delete, kProducts + "p1", {}}});
        if (heard) {
            QTRY_VERIFY(page->goneNotice()->isVisible());
            QCOMPARE(page->goneNotice()->text(), QString("This product was deleted"));
            QVERIFY(!page->saveBar()->button()->isEnabled());
            QVERIFY(!page->newRequestButton()->isVisible());
            // Once the notice is shown, a direct save() is refused quietly; the notice already
            // gives the reason, so no toast is expected.
            QVERIFY(!awaitTask(page->save()));
            QVERIFY(toasts().isEmpty());
        } else {
            // No wait between the deletion and the save, so the page may still think the product
            // exists. The refusal then has to be told by a toast, and the notice follows.
            QVERIFY(!awaitTask(page->save()));
            QTRY_COMPARE(toasts(), QStringList{"This product was deleted"});
            QTRY_VERIFY(page->goneNotice()->isVisible());
        }
        // In both cases the save must not have created the document again.
        QVERIFY(this->stored("p1").isEmpty());
        QCOMPARE(page->form()->name()->text(), QString("Extincteur ABC 9 kg"));
    }

    // A Save pressed while a photo uploads waits for it: the product is
    // saved with it, and the file it lists is kept.
    void aSaveWaitsForThePhotoUploading() {
        Device& device = fixture_->backend->device();
        PictureChooser chooser;
        // Keeps the device's own database, sign-in and files and puts the test's chooser in the
        // last place, so picking a picture answers with a file set by the test.
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        // Declared after the chooser and therefore run before it is destroyed, so the plugins do
        // not keep a pointer to a chooser that is gone.
        const auto restore = qScopeGuard([&device] { device.install(); });
        QTemporaryDir folder;
        QImage picture(QSize(400, 300), QImage::Format_RGB32);
        picture.fill(QColor(0x2196F3));
        QVERIFY(picture.save(folder.filePath("a.png")));
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        const QStringList before = storedPhotoFiles();
        EditProductState* page = open("manager", "/storage/p1", stored);
        QVERIFY(page);
        PhotosEditor* photos = page->form()->photos();
        photos->addButton()->click();
        QTRY_VERIFY(photos->dialog() && photos->dialog()->isVisible());
        chooser.answer = folder.filePath("a.png");
        photos->dialog()->picture()->addButton()->click();
        QTRY_VERIFY(photos->dialog() && !photos->dialog()->busy());
        photos->dialog()->saveButton()->click();
        // Makes sure the case is the intended one: the save below starts while the upload is still
        // running.
        QVERIFY(photos->uploading().running());

        QVERIFY(awaitTask(page->save()));
        const QStringList saved = Product::fromJson(this->stored("p1")).photos;
        QCOMPARE(saved.size(), 1);
        // The page and the document must list the same photo; a page left without it could drop
        // the photo at its next save.
        QCOMPARE(page->prod()->photos, saved);
        // A deletion the save started would be done before this read is answered.
        QVERIFY(awaitTask(StoreService::getProductById("p1")));
        // Compared with the count from before, as files of other tests may lie in the same folder.
        QCOMPARE(storedPhotoFiles().size(), before.size() + 1);
    }

    // The photos section only uploads. A product never saved loses every
    // upload when the editor is left; a saved one keeps what it lists and
    // loses the unsaved uploads; a photo it stops listing goes with the Save.
    void photoFilesGoOnlyWhenNobodyListsThem() {
        Device& device = fixture_->backend->device();
        PictureChooser chooser;
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        const auto restore = qScopeGuard([&device] { device.install(); });
        QTemporaryDir folder;
        // Every count below is relative to this list, because the back end's folder is shared by
        // the tests.
        const QStringList before = storedPhotoFiles();

        QVERIFY(fixture_->enter("manager", "s1"));
        EditProductState* page = open("manager", "/storage/p30", Product::empty("EUR", "p30"));
        QVERIFY(page);
        QVERIFY(addPhoto(page, chooser, folder.filePath("a.png")));
        QCOMPARE(storedPhotoFiles().size(), before.size() + 1);
        // Destroying the window stands for leaving the editor. The product p30 was never saved, so
        // its one upload belongs to nobody and has to go.
        window_.reset();
        QTRY_COMPARE(storedPhotoFiles(), before);

        QVERIFY(fixture_->enter("manager", "s1"));
        page = open("manager", "/storage/p31", Product::empty("EUR", "p31"));
        QVERIFY(page);
        retype(page->form()->name(), "Extincteur CO2 2 kg");
        QVERIFY(addPhoto(page, chooser, folder.filePath("a.png")));
        QVERIFY(awaitTask(page->save()));
        const QStringList saved = Product::fromJson(stored("p31")).photos;
        QCOMPARE(saved.size(), 1);
        // The second picture is uploaded but not saved, so for a moment there are two files while
        // the product lists one. Leaving must delete the second and keep the first.
        QVERIFY(addPhoto(page, chooser, folder.filePath("b.png")));
        QCOMPARE(storedPhotoFiles().size(), before.size() + 2);
        window_.reset();
        QTRY_COMPARE(storedPhotoFiles().size(), before.size() + 1);
        QCOMPARE(Product::fromJson(stored("p31")).photos, saved);

        // Removed from the product: the file stays until the product is saved without it.
        page = open("manager", "/storage/p31", Product::fromJson(stored("p31")));
        QVERIFY(page);
        // Empties the photo list in the page's state directly, which is an edit like any other
        // until it is saved.
        page->productState()->update(
            [](const Product& product) { return product.copyWith({.photos = QStringList()}); });
        // Something that must not happen cannot be polled for, so the test gives an early deletion
        // 300 ms to show itself before counting.
        QTest::qWait(300);
        QCOMPARE(storedPhotoFiles().size(), before.size() + 1);
        QVERIFY(awaitTask(page->save()));
        QTRY_COMPARE(storedPhotoFiles(), before);
    }

    // On the desktop the list hands the open editor another product: the
    // first one's unsaved upload is deleted and the second one shows.
    void turningToAnotherProductCleansUp() {
        Device& device = fixture_->backend->device();
        PictureChooser chooser;
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        const auto restore = qScopeGuard([&device] { device.install(); });
        QTemporaryDir folder;
        const QStringList before = storedPhotoFiles();
        const Product first = seed(sample("p1", "Extincteur ABC 6 kg"));
        const Product second = seed(sample("p2", "Extincteur CO2 5 kg"));
        EditProductState* page = open("manager", "/storage/p1", first);
        QVERIFY(page);
        // An upload for p1 that is never saved, the one file that turning to p2 has to clean up.
        QVERIFY(addPhoto(page, chooser, folder.filePath("a.png")));
        QCOMPARE(storedPhotoFiles().size(), before.size() + 1);
        // Navigates while the editor is open, with the second product handed over as the list
        // does.
        RoutingService::router()->go("/storage/p2", QVariant::fromValue(second));
        // The page is looked up again, as it may be replaced or reused. An empty Product stands in
        // while the page holds none, so its id simply does not match yet.
        QTRY_VERIFY((page = window_->findChild<EditProductState*>()) &&
                    page->prod().value_or(Product()).id == "p2");
        QCOMPARE(page->form()->name()->text(), QString("Extincteur CO2 5 kg"));
        QTRY_COMPARE(storedPhotoFiles(), before);
    }

    // Delete: a manager's is refused and the editor stays; an admin's closes it.
    void deleteFollowsTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("manager") << "manager" << false;
        QTest::newRow("admin") << "admin" << true;
    }
    void deleteFollowsTheRole() {
        QFETCH(QString, role);
        QFETCH(bool, deleted);
        const Product stored = seed(sample("p1", "Extincteur ABC 6 kg"));
        EditProductState* page = open(role, "/storage/p1", stored);
        QVERIFY(page);
        // The fixture is shared, so earlier messages are dropped; the count of one below then
        // belongs to this deletion.
        fixture_->ui.banners.clear();
        page->deleteButton()->click();
        const QString question = MyString::tr("Do want to delete this product", {{"prod", stored.name}});
        QTRY_VERIFY(toastTitled(question));
        // The question is itself a toast, and the button in its close position is the one that
        // confirms. The manager gets this far too, since the button is visible from that role up,
        // and is refused by the service.
        qobject_cast<QPushButton*>(toastTitled(question)->closeButton())->click();
        if (deleted) {
            QTRY_VERIFY(this->stored("p1").isEmpty());
            // On the desktop layout the editor may be removed or just hidden, and both count as
            // closed.
            QTRY_VERIFY(!window_->findChild<EditProductState*>() ||
                        !window_->findChild<EditProductState*>()->isVisible());
            QTRY_VERIFY(toasts().contains(MyString::tr("the product is deleted", {{"prod", stored.name}})));
        } else {
            // The service says its refusal itself.
            QTRY_COMPARE(fixture_->ui.banners.size(), 1);
            QCOMPARE(fixture_->ui.banners.first().second, QString("no permission"));
            QVERIFY(!this->stored("p1").isEmpty());
            QVERIFY(page->isVisible());
            QCOMPARE(page->prod()->id, QString("p1"));
        }
    }
};

// The moc code for the Q_OBJECT class above is included below, as the class has no header of its
// own.
QTEST_MAIN(EditProductTest)
#include "tst_edit_product.moc"
