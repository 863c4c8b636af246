/*
 * Drives the request editor through its route as a user would, against a temporary back end, and
 * checks what the form shows, what the request value holds and what ends up stored. Before each
 * test the store's client, two products and pending request are written anew. A test opens the
 * editor, changes fields, waits until the change has reached page->request(), and only then saves
 * or closes. Results are read back from the stored documents, above all the request and the
 * products' counters, and from toasts found in the window.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "extensions/my_date_time.h"
#include "extensions/my_duration.h"
#include "extensions/my_string.h"
#include "pages/home/clients/search_client_widget.h"
#include "pages/home/storage/exp_date_dialog.h"
#include "pages/home/storage/search_product_widget.h"
#include "pages/home/storage/tap_field.h"
#include "pages/orders/edit_request_page.h"
#include "pages/orders/orders_page.h"
#include "pages/orders/request_form.h"
#include "pages/orders/request_save_bar.h"
#include "pages/orders/request_summary_card.h"
#include "routing/routing_service.h"
#include "shared/address_picker/address_field.h"
#include "shared/bar_icon_button.h"
#include "shared/duration_picker.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/record_save_bar.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "utils/assets.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// Ends in the id that storedRequest gives, so the seeded document and the request handed to the
// editor are the same one.
const QString kRequestPath = QStringLiteral("stores/s1/requests/r1");
const QString kClientPath = QStringLiteral("stores/s1/clients/c1");
// The starting point of each counter check: a saved change of the request must move it by the
// quantity, and a refused one must leave it at 10.
constexpr qlonglong kOrderedBefore = 10;
// Counted as 365 days, though the editor is expected to read it as a year on the calendar, leap
// day or not.
constexpr auto kYear = std::chrono::hours(24 * 365);

QString productPath(const QString& id) {
    return "stores/s1/products/" + id;
}

// 3000 DZD each, 2800 a kilogram from 6 on; a year of validity.
Product extinguisher(const QString& id = "p1", const QString& name = "ABC 6 kg") {
    // Two price tiers: up to 6 the price is 3000, from 6 on 2800 with a unit. One flavor has stock
    // and one has none, and both are offered in the form.
    return Product{.id = id,
                   .name = name,
                   .storeId = "s1",
                   .currency = "DZD",
                   .prices = {Price{.value = 3000, .quantity = 1},
                              Price{.value = 2800, .quantity = 6, .unit = "Kilogram"}},
                   .purchasePrices = {Price{.value = 2000, .quantity = 50}},
                   .flavors = {Flavor{.name = "Poudre", .quantity = 4, .storedAvailable = true},
                               Flavor{.name = "CO2", .quantity = 0, .storedAvailable = true}},
                   .isActive = true,
                   .expirationDuration = std::chrono::duration_cast<Product::Duration>(kYear),
                   .orderedQuantity = kOrderedBefore};
}

// Her capacity of 6 is exactly where the second price tier begins, so choosing her changes the
// quantity and the price together.
Client nadia() {
    return Client{.id = "c1",
                  .storeID = "s1",
                  .firstName = "Nadia",
                  .lastName = "Kaci",
                  .phoneNumber = "+213770123456",
                  .fireExtinguisherCapacity = 6};
}

// The pending request of 2 of p1 for Nadia, as stored.
ProductRequest storedRequest(qlonglong quantity = 2) {
    // Client and product are given here by id only; tests that hand the request over attach the
    // objects with copyWith.
    ProductRequest made;
    made.id = "r1";
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    // The first tier's price, which is the right one for the default quantity of 2.
    made.price = Price{.value = 3000, .quantity = 1};
    made.purchasePrice = Price{.value = 2000, .quantity = 50};
    made.setQuantity(quantity);
    // Fixed dates a year apart, so date checks on this request do not depend on the day the tests
    // run.
    made.createdAt = engine::DateTime::utc(2026, 1, 10);
    made.expirationDate = engine::DateTime::utc(2027, 1, 10);
    return made;
}

}  // namespace

// The request editor in the app's router on a whole temporary back end, with
// a member of every role of "Feu Stop" ("s1"), which holds the client c1,
// the products p1 and p2 (each counted as requested 10 times) and the
// pending request r1 of 2 of p1.
class EditRequestTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Created once for the whole class; what the tests change in it is put back by seed and
    // resetStaff.
    std::unique_ptr<StaffPageFixture> fixture_;
    // Comes after the fixture and so is destroyed first, taking the editor with it while the back
    // end still stands.
    std::unique_ptr<QWidget> window_;

    // Writes all four documents in one commit, which brings both counters back to 10 and the
    // request back to pending. A test that needs another stored request calls it again with its
    // own.
    void seed(const ProductRequest& req = storedRequest()) {
        ProductRequest stored = req;
        fixture_->commitOutside({set(productPath("p1"), extinguisher().json().toMap()),
                                 set(productPath("p2"), extinguisher("p2", "CO2 2 kg").json().toMap()),
                                 set(kClientPath, nadia().json().toMap()),
                                 set(kRequestPath, stored.json().toMap())});
    }
    // A missing document gives an empty map, so reading a field of it yields an empty value
    // instead of failing here.
    QVariantMap stored(const QString& path) { return fixture_->storedDocument(path).value_or(QVariantMap()); }
    // The counter as the back end holds it, not as the open editor knows it.
    double ordered(const QString& productId) {
        return stored(productPath(productId)).value("db_quantity").toDouble();
    }

    // The editor at the location for the member once its request is
    // obtained or failed, opened from the board with the route's extra.
    EditRequestPageState* open(const QString& who, const QString& location, const QVariant& extra = {},
                               int width = 1400) {
        // Signs the member in before the window exists, so the router starts with the right role.
        // Null stands for a failed sign-in, a board that never shows, or an editor that never
        // settles.
        if (!fixture_->enter(who, "s1")) return nullptr;
        window_ = showAppRouter(window_, "/orders", width);
        // The window owns the host. Without it there would be no card for toastSaid to find.
        new ToastHost(window_.get());
        // The board has to be the current page first, since the editor is opened from it.
        if (!QTest::qWaitFor([] { return RoutingService::currentPage() == PageName::orders; }, 5000))
            return nullptr;
        RoutingService::router()->go(location, extra);
        return shownEditor();
    }
    // Also used on its own by the test that opens the editor through OrdersPage instead of by
    // location.
    EditRequestPageState* shownEditor() {
        EditRequestPageState* page = nullptr;
        const auto shown = [&] {
            // Several editors can be in the tree, so hidden, still loading and never built ones
            // are passed over.
            for (EditRequestPageState* found : window_->findChildren<EditRequestPageState*>())
                // Built since: the summary shows once the request is there.
                if (found->isVisible() && !found->obtaining() && found->buildCount() > 0 &&
                    found->saveBar()->card()->isVisible() == found->request().has_value())
                    page = found;
            return page != nullptr;
        };
        // The lambda fills page by reference; a timeout after 5 seconds gives null.
        return QTest::qWaitFor(shown, 5000) ? page : nullptr;
    }
    // The stored request, handed over as the request page hands it.
    EditRequestPageState* openStored(const QString& who = "manager", int width = 1400) {
        // The client and product are attached, so the editor has everything at hand without
        // reading it first.
        ProductRequest req =
            storedRequest().copyWith({.client = nadia(), .prod = std::make_shared<Product>(extinguisher())});
        // The same keys the route reads. The product and client travel beside the request as well
        // as inside it.
        const QVariantMap extra{{"req", QVariant::fromValue(req)},
                                {"prod", QVariant::fromValue(extinguisher())},
                                {"client", QVariant::fromValue(nadia())}};
        // The path still names the stored request, so later changes of that document reach the
        // editor.
        return open(who, "/orders/r1/r1", extra, width);
    }
    // A new request for the product, as the product editor opens one.
    EditRequestPageState* openNew(std::optional<Product> product = extinguisher()) {
        QVariantMap extra;
        // Left out altogether when there is none: the key is absent, not set to an empty product.
        if (product) extra.insert("prod", QVariant::fromValue(*product));
        return open("manager", "/orders/new/new", extra);
    }

    // Types key by key, so the form sees every stage in between: after the deletion an empty
    // field, then "2", "25", "250" and so on. Tests therefore wait for the final value. An empty
    // text leaves the field empty.
    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }
    static bool saveEnabled(EditRequestPageState* page) {
        // The request's bar, with its summary card, holds the general save bar, which holds the
        // button.
        return page->saveBar()->saveBar()->button()->isEnabled();
    }
    // False while no such toast is there yet, so most checks retry it. The kind is compared too:
    // the right words in the wrong kind of toast do not pass.
    bool toastSaid(const QString& text, ToastificationType kind) {
        ToastCard* card = toastTitled(window_.get(), text);
        return card && card->look().kind == kind;
    }

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<StaffPageFixture>();
        // The client cards' documents draw the fonts the build copies.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // The expected titles, errors and toasts are English texts.
        language_.use("en");
    }
    // The window goes first, then the router, and the back end last, as pages may use both until
    // they are destroyed.
    void cleanupTestCase() {
        window_.reset();
        RoutingService::reset();
        fixture_.reset();
    }
    // Runs before each test, so none sees the counters or the request another one left.
    void init() { seed(); }
    void cleanup() {
        // Clears banners still standing, so that a toast of this test cannot answer for the next.
        CustomBanner::dismissAll();
        window_.reset();
        RoutingService::reset();
        // Undoes what a test changed about the members.
        fixture_->resetStaff();
    }

    // ---- Opening ---------------------------------------------------------

    void opensOnWhatTheRouteNames_data() {
        // The first column picks a way of opening in the test below; it is not itself a location.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<bool>("withProduct");
        QTest::newRow("new, nothing handed over") << "new"
                                                  << "New Request" << false << false;
        QTest::newRow("new for a product") << "product"
                                           << "New Request" << false << true;
        QTest::newRow("stored, handed over") << "handed"
                                             << "Edit Request" << true << true;
        QTest::newRow("stored, by a link") << "link"
                                           << "Edit Request" << true << true;
        QTest::newRow("unknown, by a link") << "unknown"
                                            << "Edit Request" << false << false;
    }
    void opensOnWhatTheRouteNames() {
        QFETCH(QString, opened);
        QFETCH(QString, title);
        QFETCH(bool, withClient);
        QFETCH(bool, withProduct);
        EditRequestPageState* page = nullptr;
        // Five ways lead to three helpers. The link rows pass no extra, so the editor has to fetch
        // the request, its client and its product by itself.
        if (opened == "new" || opened == "product")
            page = openNew(opened == "product" ? std::optional(extinguisher()) : std::nullopt);
        else if (opened == "handed")
            page = openStored();
        else
            page = open("manager", opened == "link" ? "/orders/r1/r1" : "/orders/r9/r9");
        QVERIFY(page);
        QCOMPARE(page->title()->text(), title);
        // Present in every row: even the unknown request gives the form something to hold, under
        // the id from the path.
        const ProductRequest req = *page->request();
        if (page->isNew()) {
            // A new request gets its own id on opening; the "new" of the path must not become a
            // document's name.
            QVERIFY(!req.id.isEmpty() && req.id != "new");
        } else {
            // An id that is not found is kept as it was named, not swapped for a fresh one.
            QCOMPARE(req.id, opened == "unknown" ? QString("r9") : QString("r1"));
        }
        QCOMPARE(req.client().has_value(), withClient);
        QCOMPARE(req.prod() != nullptr, withProduct);
        RequestForm* form = page->form();
        QCOMPARE(form->clientPicker()->selectedClient().has_value(), withClient);
        QCOMPARE(form->productPicker()->selectedProduct().has_value(), withProduct);
        // Without a product only the delivery duration changes.
        for (QWidget* input :
             std::initializer_list<QWidget*>{form->flavor(), form->deliveryPrice(), form->createdAt(),
                                             form->expirationDate(), form->discount(), form->plusButton()})
            QCOMPARE(input->isEnabled(), withProduct);
        // The quantity is made read-only where the other inputs are disabled, so it is checked on
        // its own.
        QCOMPARE(form->quantity()->isReadOnly(), !withProduct);
        QVERIFY(form->duration()->isEnabled());
        // The delivery place depends on the client, not on the product.
        QCOMPARE(form->location()->input()->isEnabled(), withClient);
        // Save needs both; with one of them missing it stays off.
        QCOMPARE(saveEnabled(page), withClient && withProduct);
        QCOMPARE(page->saveBar()->card()->isVisible(), true);
    }

    // A request whose product was deleted says so, not by the product's id,
    // until another product is chosen.
    void aDeletedProductIsSaidSo() {
        // Only the product goes; the request still names p1. The next init writes the product
        // again.
        fixture_->commitOutside({erase(productPath("p1"))});
        // Opened by link on purpose: a product handed over in the extra would hide that it is
        // gone.
        EditRequestPageState* page = open("manager", "/orders/r1/r1");
        QVERIFY(page);
        RequestForm* form = page->form();
        QTRY_VERIFY(form->deletedProductNote()->isVisible());
        QCOMPARE(form->deletedProductNote()->text(), QString("Deleted product"));
        QVERIFY(!form->productPicker()->selectedProduct());
        // Choosing another one replaces the dangling id, and the note goes with it.
        form->productPicker()->choose(extinguisher("p2", "CO2 2 kg"));
        QTRY_COMPARE(page->request()->productId, QString("p2"));
        QVERIFY(!form->deletedProductNote()->isVisible());
    }

    // ---- The form ----------------------------------------------------------

    // Nadia's capacity of 6 becomes the quantity, written with two decimals,
    // and takes the tier from 6 on; without her the quantity stays and the
    // delivery place goes.
    void theClientSetsTheQuantity() {
        // Opened with a product but no client, so Save starts disabled.
        EditRequestPageState* page = openNew();
        QVERIFY(page);
        RequestForm* form = page->form();
        // The flavor without stock is listed too, and the first one is selected.
        QCOMPARE(form->flavor()->count(), 2);
        QCOMPARE(form->flavor()->currentText(), QString("Poudre"));
        form->clientPicker()->choose(nadia());
        QTRY_COMPARE(page->request()->quantity().toDouble(), 6.0);
        QCOMPARE(form->quantity()->text(), QString("6.00"));
        // At 6 the second tier applies, so the unit price drops from 3000 to 2800 and its unit
        // appears beside the field.
        QCOMPARE(page->request()->price.value.toDouble(), 2800.0);
        QCOMPARE(form->unit()->text(), QString("Kilogram X"));
        QVERIFY(form->location()->input()->isEnabled());
        QTRY_VERIFY(saveEnabled(page));
        // The amounts charged are written in full.
        QCOMPARE(page->saveBar()->card()->unitPrice()->text(),
                 "6.00 X " + MyString::isolate("din2,800.00 / Kilogram"));
        // 6 x 2800 = 16,800, with neither delivery nor discount in it.
        QCOMPARE(page->saveBar()->card()->netTotal()->text(), MyString::isolate("din16,800.00"));

        // Puts a place straight into the shared request value, which also shows that the form
        // follows changes it did not make itself.
        page->requestValue()->update([](const ProductRequest& req) {
            return req.copyWith(
                {.location =
                     Address{.geopoint = {35.69, -0.63}, .place_id = 3, .display_name = QString("Oran")}});
        });
        QTRY_COMPARE(form->location()->input()->text(), QString("Oran"));
        // Removing the client takes away what depended on the client alone: the place and the
        // right to save. The quantity of 6 stays, although it came from the client.
        form->clientPicker()->clear();
        QTRY_VERIFY(!page->request()->client());
        QCOMPARE(page->request()->quantity().toDouble(), 6.0);
        QCOMPARE(form->quantity()->text(), QString("6.00"));
        QVERIFY(!page->request()->location);
        QVERIFY(!form->location()->input()->isEnabled());
        QTRY_VERIFY(!saveEnabled(page));
    }

    void quantityButtons_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("afterMinus");
        QTest::addColumn<double>("afterPlus");
        QTest::newRow("1") << "1" << 1.0 << 2.0;
        // Minus never goes below 1, and it does not lift a smaller value up to 1 either: 0.5 stays
        // 0.5. Plus goes on to 1.
        QTest::newRow("0.5") << "0.5" << 0.5 << 1.0;
        // The buttons step to the neighbouring whole number, not by one: 1.5 goes to 1 or 2, not
        // to 0.5 or 2.5.
        QTest::newRow("1.5") << "1.5" << 1.0 << 2.0;
        QTest::newRow("2.5") << "2.5" << 2.0 << 3.0;
        QTest::newRow("3") << "3" << 2.0 << 4.0;
    }
    void quantityButtons() {
        QFETCH(QString, typed);
        QFETCH(double, afterMinus);
        QFETCH(double, afterPlus);
        EditRequestPageState* page = openNew();
        QVERIFY(page);
        RequestForm* form = page->form();
        // Each button starts from the typed value again, so the second does not build on the first
        // one's step.
        for (QToolButton* button : {form->minusButton(), form->plusButton()}) {
            retype(form->quantity(), typed);
            // The click steps from the value in the request, so that value must have arrived
            // first.
            QTRY_COMPARE(page->request()->quantity().toDouble(), typed.toDouble());
            button->click();
            const double expected = button == form->minusButton() ? afterMinus : afterPlus;
            QTRY_COMPARE(page->request()->quantity().toDouble(), expected);
            // A step writes the plain number; nothing happened keeps the text.
            QCOMPARE(form->quantity()->text(),
                     expected == typed.toDouble() ? typed : QString::number(expected));
        }
    }

    // The rules run at Save only; a refusal says so and writes nothing. No
    // amount is taken beyond what money keeps exactly, nor a total it makes.
    void rulesAtSave_data() {
        // An empty error column means the save has to go through.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // Used in the texts as well as for the limit, so the messages must write it without
        // grouping.
        const QString largest = "9999999999999.99";
        // 2 x 3000 + 500 of delivery.
        QTest::newRow("quantity 0.1") << "quantity"
                                      << "0.1"
                                      << "";
        // The smallest quantity allowed is 0.1, which the row above reaches exactly; this one
        // falls just short of it.
        QTest::newRow("quantity 0.09") << "quantity"
                                       << "0.09"
                                       << "Value must be greater than or equal to 0.1.";
        QTest::newRow("quantity empty") << "quantity"
                                        << ""
                                        << "This field cannot be empty.";
        QTest::newRow("discount at its bound") << "discount"
                                               << "6500"
                                               << "";
        // One hundredth above 2 x 3000 + 500 = 6500. The bound itself still passes, which brings
        // the net total to 0.
        QTest::newRow("discount over its bound") << "discount"
                                                 << "6500.01"
                                                 << "Value must be less than or equal to 6500.";
        QTest::newRow("a delivery price of .") << "delivery"
                                               << "."
                                               << "Value must be numeric.";
        QTest::newRow("a delivery price of twenty digits")
            << "delivery"
            << "99999999999999999999.99"
            << "Value must be less than or equal to " + largest + ".";
        QTest::newRow("a quantity of twenty digits")
            << "quantity"
            << "99999999999999999999"
            << "Value must be less than or equal to " + largest + ".";
        // The number alone is within the limit, but times 2800 it comes to about 2.8 x 10^16, far
        // beyond it. The rule therefore has to look at the total, not just at the field.
        QTest::newRow("a quantity whose total is too large")
            << "quantity"
            << "9999999999999"
            << "The net total must be at most " + largest + ".";
    }
    void rulesAtSave() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        const bool passes = error.isEmpty();
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        RequestForm* form = page->form();
        // Typed in every row, so the discount's bound is 6500 whichever field is under test. The
        // delivery rows then type over it.
        retype(form->deliveryPrice(), "500");
        const QMap<QString, QLineEdit*> inputs{{"quantity", form->quantity()},
                                               {"discount", form->discount()},
                                               {"delivery", form->deliveryPrice()}};
        retype(inputs.value(field), typed);
        // Makes sure the form has registered a change before Save is tried.
        QTRY_COMPARE(page->changeCount() > 0, true);
        if (typed == ".") {
            // Nothing to read: no delivery in the summary.
            QCOMPARE(page->request()->deliveryPrice.toDouble(), 0.0);
            // Asked relative to the card, so the answer does not depend on whether the window
            // itself is visible.
            QVERIFY(!page->saveBar()->card()->delivery()->isVisibleTo(page->saveBar()->card()));
        }
        // Taken right before the save, to prove afterwards that a refusal wrote nothing.
        const QVariantMap before = stored(kRequestPath);
        const bool written = awaitTask(page->save(), 5s);
        QCOMPARE(written, passes);
        // The rest concerns refusals only.
        if (passes) return;
        QTRY_VERIFY(toastSaid("Please fill all the fields", ToastificationType::warning));
        // The form registers its fields under names that differ from the row's short ones.
        const QMap<QString, QString> fieldNames{
            {"quantity", "quantity"}, {"discount", "requestDiscount"}, {"delivery", "requestDeliveryPrice"}};
        QVERIFY(page->form()->form()->firstInvalidField());
        QCOMPARE(page->form()->form()->field(fieldNames.value(field))->errorText(), error);
        QCOMPARE(stored(kRequestPath), before);
        // A refused value is left as typed, so the user can correct it instead of starting over.
        QCOMPARE(inputs.value(field)->text(), typed);
    }

    // The summary grows a row for a delivery price and one for a discount.
    void theSummaryFollowsTheAmounts() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        RequestSummaryCard* card = page->saveBar()->card();
        // Without delivery and discount the bar has its base height.
        QCOMPARE(page->saveBar()->height(), RequestSaveBar::kHeight);
        retype(page->form()->deliveryPrice(), "500");
        // Each further row adds 21 pixels, so the second one brings it to 42.
        QTRY_COMPARE(page->saveBar()->height(), RequestSaveBar::kHeight + 21);
        retype(page->form()->discount(), "250.5");
        QTRY_COMPARE(page->saveBar()->height(), RequestSaveBar::kHeight + 42);
        QCOMPARE(card->delivery()->text(), MyString::isolate("din500.00"));
        QCOMPARE(card->discount()->text(), " - " + MyString::isolate("din250.50"));
        // 2 x 3000 + 500 - 250.50 = 6,249.50.
        QCOMPARE(card->netTotal()->text(), MyString::isolate("din6,249.50"));
    }

    // The creation date reaches from the epoch to five times 365 days from
    // now; the expiry from the creation date to as far past it. Moving the
    // creation date leaves the expiry, even before it, and it is saved so.
    void datesStayWithinTheirBounds() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        RequestForm* form = page->form();
        QCOMPARE(form->createdAt()->text(), MyDateTime::formatDate(storedRequest().createdAt));
        QTest::mouseClick(form->createdAt(), Qt::LeftButton);
        ExpDateDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window_->findChild<ExpDateDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(1970, 1, 1));
        // 157,680,000 seconds are 1825 days, five times 365, so leap days make this fall slightly
        // short of five calendar years.
        QCOMPARE(dialog->calendar()->maximumDate(), QDateTime::currentDateTime().addSecs(157'680'000).date());
        const QDate created(2027, 3, 1);
        dialog->calendar()->setSelectedDate(created);
        dialog->accept();
        // The day picked becomes local midnight of that day.
        QTRY_COMPARE(page->request()->createdAt, engine::DateTime::local(2027, 3, 1));
        // Still 10 January 2027, now seven weeks before the creation date.
        QVERIFY(page->request()->expirationDate.isAtSameMomentAs(storedRequest().expirationDate));
        // Created after it expires: no span to read, and Save refuses and says why.
        QCOMPARE(form->validity()->text(), QString());
        // The first dialog must be out of the way, or the search for the next one could find it
        // again.
        QTRY_VERIFY(!window_->findChild<ExpDateDialog*>() ||
                    !window_->findChild<ExpDateDialog*>()->isVisible());
        QVERIFY(!awaitTask(page->save(), 5s));
        QTRY_VERIFY(
            toastSaid("The expiration date must come after the creation date", ToastificationType::warning));
        // The stored date is still the old one. Milliseconds since the epoch compare the moment
        // itself, whatever zone either side is kept in.
        QCOMPARE(ProductRequest::fromJson(stored(kRequestPath)).createdAt.millisecondsSinceEpoch(),
                 storedRequest().createdAt.millisecondsSinceEpoch());

        // The expiry is picked from the day after the creation on.
        QTest::mouseClick(form->expirationDate(), Qt::LeftButton);
        QTRY_VERIFY((dialog = window_->findChild<ExpDateDialog*>()) && dialog->isVisible());
        // Counted from the creation date just picked, not from today, and a day after it, so the
        // two can never fall on the same day here.
        QCOMPARE(dialog->calendar()->minimumDate(), created.addDays(1));
        QCOMPARE(dialog->calendar()->maximumDate(), created.addDays(1825));
        // From 1 March 2027 to 1 March 2028 there are 366 days, because 29 February 2028 lies
        // between them.
        dialog->calendar()->setSelectedDate(QDate(2028, 3, 1));
        dialog->accept();
        QTRY_COMPARE(page->request()->expirationDate, engine::DateTime::local(2028, 3, 1));
        // A year on the calendar, over a leap day, reads as one.
        QCOMPARE(form->validity()->text(), QString("1 year"));

        // The same save as before now passes, as the expiry lies after the creation.
        QVERIFY(awaitTask(page->save(), 5s));
        const ProductRequest saved = ProductRequest::fromJson(stored(kRequestPath));
        QCOMPARE(saved.createdAt.millisecondsSinceEpoch(),
                 engine::DateTime::local(2027, 3, 1).millisecondsSinceEpoch());
        QCOMPARE(saved.expirationDate.millisecondsSinceEpoch(),
                 engine::DateTime::local(2028, 3, 1).millisecondsSinceEpoch());
    }

    // A product chosen sets the expiry a validity from now, wherever the
    // creation date was moved.
    void aProductSetsTheExpiryFromNow() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        // Moved far into the past, so an expiry wrongly counted from the creation would land in
        // 2021 and be noticed.
        page->requestValue()->update([](const ProductRequest& req) {
            return req.copyWith({.createdAt = engine::DateTime::local(2020, 5, 5)});
        });
        // Read before the choice, so the expiry can only be later than a year from here, never
        // earlier.
        const engine::DateTime before = engine::DateTime::now();
        page->form()->productPicker()->choose(extinguisher("p2", "CO2 2 kg"));
        QTRY_COMPARE(page->request()->productId, QString("p2"));
        // A year on, on the calendar: the same date next year.
        const auto yearOn = engine::DateTime::fromQDateTime(before.toLocal().toQDateTime().addYears(1));
        const auto off = page->request()->expirationDate.difference(yearOn);
        // Allows up to a minute for the time between reading the clock and the choice taking
        // effect. A plain 365 days would miss by a whole day across a 29 February.
        QVERIFY(off >= 0us && off < 1min);
        QCOMPARE(page->request()->createdAt, engine::DateTime::local(2020, 5, 5));
    }

    // The delivery duration comes from its picker; a cancel keeps it.
    void theDeliveryDurationIsPicked() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        TapField* duration = page->form()->duration();
        QVERIFY(duration->text().isEmpty());
        // Cancel comes first, while the duration is still empty. The same 3 hours are dialled both
        // times, so only the button pressed can make the difference.
        for (bool confirm : {false, true}) {
            QTest::mouseClick(duration, Qt::LeftButton);
            DurationPickerDialog* picker = nullptr;
            QTRY_VERIFY((picker = window_->findChild<DurationPickerDialog*>()) && picker->isVisible());
            picker->dial()->setDuration(std::chrono::hours(3));
            (confirm ? picker->confirmButton() : picker->cancelButton())->click();
            // The picker has to be gone before the next round looks for a new one.
            QTRY_VERIFY(!window_->findChild<DurationPickerDialog*>() ||
                        !window_->findChild<DurationPickerDialog*>()->isVisible());
            QTRY_COMPARE(page->request()->deliveryDuration.has_value(), confirm);
        }
        // The duration is held in microseconds, hence the conversion before comparing.
        QCOMPARE(*page->request()->deliveryDuration, std::chrono::microseconds(3h));
        QCOMPARE(duration->text(), QString("3 hours"));
    }

    // ---- Saving ------------------------------------------------------------

    // The product's counter of requested quantity follows the request: a
    // new quantity adds the difference, another product takes the whole
    // quantity over.
    void theCountersFollowTheRequest_data() {
        // Both counters start at 10, with 2 of p1 already counted for this request.
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<double>("p1After");
        QTest::addColumn<double>("p2After");
        // Only the difference is added: 10 + (5 - 2) = 13. The other product stays at 10.
        QTest::newRow("2 to 5") << "p1"
                                << "5" << 13.0 << 10.0;
        // The first product gives back its 2 and has 8; the second takes them and has 12.
        QTest::newRow("to another product") << "p2"
                                            << "2" << 8.0 << 12.0;
        // The old product loses the stored quantity of 2, while the new one gains the typed 5: 8
        // and 15.
        QTest::newRow("to another product, 2 to 5") << "p2"
                                                    << "5" << 8.0 << 15.0;
    }
    void theCountersFollowTheRequest() {
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(double, p1After);
        QFETCH(double, p2After);
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        // The product is chosen before the quantity is typed, so the typed number is the last
        // word.
        if (product == "p2") {
            page->form()->productPicker()->choose(extinguisher("p2", "CO2 2 kg"));
            QTRY_COMPARE(page->request()->productId, QString("p2"));
        }
        retype(page->form()->quantity(), quantity);
        QTRY_COMPARE(page->request()->quantity().toDouble(), quantity.toDouble());
        // Awaited to its end, so the counters can be read at once without retrying.
        QVERIFY(awaitTask(page->save(), 5s));
        QCOMPARE(ordered("p1"), p1After);
        QCOMPARE(ordered("p2"), p2After);
        const QVariantMap saved = stored(kRequestPath);
        QCOMPARE(saved.value("productId").toString(), product);
        QCOMPARE(saved.value("quantity").toDouble(), quantity.toDouble());
        // Saved, the editor closes; the request page beneath is shown.
        QTRY_COMPARE(RoutingService::currentPage(), PageName::order);
        QTRY_VERIFY(toastSaid("Request has been saved", ToastificationType::success));
    }

    // Closed without saving, nothing is written and the opener gets the
    // request as the form held it, apart from its own copy.
    void closingWithoutSavingWritesNothing() {
        // Does by hand what open does, because the editor has to be started by a call that can
        // return something to its opener.
        QVERIFY(fixture_->enter("manager", "s1"));
        window_ = showAppRouter(window_, "/orders", 1400);
        new ToastHost(window_.get());
        QTRY_COMPARE(RoutingService::currentPage(), PageName::orders);
        const ProductRequest handed =
            storedRequest().copyWith({.client = nadia(), .prod = std::make_shared<Product>(extinguisher())});
        OrdersPage::RequestOptions options;
        options.req = handed;
        options.edit = true;
        // Pushed, so the page has an opener waiting for its result.
        options.push = true;
        // Not awaited yet: the task ends only when the editor closes, so it is kept while the form
        // is being used.
        auto opening = OrdersPage::go2Request(MyBuildContext(window_.get()), options);
        EditRequestPageState* page = shownEditor();
        QVERIFY(page);
        retype(page->form()->quantity(), "5");
        QTRY_COMPARE(page->request()->quantity().toDouble(), 5.0);
        const QVariantMap before = stored(kRequestPath);
        page->closeButton()->click();
        // The closed page hands its request back through the task. An empty result would mean the
        // edits were lost on the way.
        const std::optional<ProductRequest> closedWith = awaitTask(std::move(opening), 5s);
        QVERIFY(closedWith);
        QCOMPARE(closedWith->quantity().toDouble(), 5.0);
        QCOMPARE(stored(kRequestPath), before);
        // The typed 5 must not have moved the counter either.
        QCOMPARE(ordered("p1"), double(kOrderedBefore));
    }

    // A renewal is saved as a new request stamped with the server's time,
    // and marks the request it renews; without that id it marks nothing.
    void aRenewalSavesANewRequest_data() {
        // The second id is a single blank: handed over as such in the extra, and empty in the
        // address once trimmed.
        QTest::addColumn<QString>("renewId");
        QTest::newRow("renewing r1") << "r1";
        QTest::newRow("no id to renew") << " ";
    }
    void aRenewalSavesANewRequest() {
        QFETCH(QString, renewId);
        // Seeded again as done, since the request renewed here is one that was completed.
        seed(storedRequest().copyWith(
            {.doneDate = engine::DateTime::utc(2026, 1, 12), .status = RequestStatus(RequestStatus::done)}));
        // The copy carries an old creation date, 1 January 2025, so it shows whether Save stamps a
        // new one.
        ProductRequest copy = storedRequest().copyWith({.client = nadia(),
                                                        .createdAt = engine::DateTime::utc(2025, 1, 1),
                                                        .id = "new",
                                                        .isNew = true,
                                                        .prod = std::make_shared<Product>(extinguisher())});
        const QVariantMap extra{{"req", QVariant::fromValue(copy)},
                                {"prod", QVariant::fromValue(extinguisher())},
                                {"client", QVariant::fromValue(nadia())},
                                {"renew", true},
                                {"renewId", renewId}};
        // The renewal is named both in the address and in the extra.
        EditRequestPageState* page =
            open("manager", "/orders/new/new?renew=true&renewId=" + renewId.trimmed(), extra);
        QVERIFY(page);
        QVERIFY(page->isNew() && page->isRenew());
        QCOMPARE(page->renewId(), renewId.trimmed());
        // Kept before saving, since the document is read by this id after the editor has closed.
        const QString id = page->request()->id;
        QVERIFY(id != "new" && id != "r1");
        const engine::DateTime before = engine::DateTime::now();
        QVERIFY(awaitTask(page->save(), 5s));
        const ProductRequest created = ProductRequest::fromJson(stored("stores/s1/requests/" + id));
        // A minute to either side, because the two times are read separately. The copy's date of
        // 2025 lies far outside.
        QVERIFY(created.createdAt.difference(before) > -1min && created.createdAt.difference(before) < 1min);
        QCOMPARE(created.status, RequestStatus(RequestStatus::pending));
        // With an id the old request is marked; with the blank one it must stay unmarked, though
        // the save itself succeeds.
        QCOMPARE(stored(kRequestPath).value("doneExpiring").toBool(), !renewId.trimmed().isEmpty());
        // As a request of its own, the renewal adds its whole quantity: 10 + 2 = 12, not a
        // difference from the old one.
        QCOMPARE(ordered("p1"), kOrderedBefore + 2.0);
    }

    // Another device's change reaches the fields left alone; one the user
    // also changed is asked about at Save, and their value stands.
    void aLiveChangeKeepsWhatWasTyped() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        RequestForm* form = page->form();
        // Only the discount is touched here, so the delivery price counts as left alone.
        retype(form->discount(), "100");
        QTRY_COMPARE(page->request()->discount, 100.0);
        // One outside change to both fields, to show the two outcomes side by side.
        fixture_->commitOutside({update(kRequestPath, {{"deliveryPrice", 700}, {"discount", 50.0}})});
        QTRY_COMPARE(form->deliveryPrice()->text(), QString("700.00"));
        QCOMPARE(form->discount()->text(), QString("100"));
        // Only the field changed on both sides is a conflict, and it is named by its label.
        QCOMPARE(page->requestValue()->conflicts(), QStringList{"Discount"});
        // Taking in the outside change must not drop the product and client attached to the
        // request.
        QVERIFY(page->request()->prod() && page->request()->client());

        // Pressed as a button and not awaited, because the save stops at a question that has to be
        // answered first.
        page->saveBar()->saveBar()->button()->click();
        EditConflictDialog* asked = nullptr;
        QTRY_VERIFY((asked = window_->findChild<EditConflictDialog*>()) && asked->isVisible());
        asked->keepMineButton()->click();
        // The user's 100 replaces the other device's 50.
        QTRY_COMPARE(stored(kRequestPath).value("discount").toDouble(), 100.0);
        // The other device's 700 survives: saving does not write back the delivery price the
        // editor was opened with.
        QCOMPARE(stored(kRequestPath).value("deliveryPrice").toDouble(), 700.0);
    }

    // Below manager the save is refused in the service's words; the page and
    // everything typed stay.
    void aRefusedSaveKeepsEveryEdit() {
        // An employee may open the editor and type; the refusal comes only with the save.
        EditRequestPageState* page = openStored("employee");
        QVERIFY(page);
        retype(page->form()->quantity(), "4");
        QTRY_COMPARE(page->request()->quantity().toDouble(), 4.0);
        const QVariantMap before = stored(kRequestPath);
        // The task reports the refusal as false, so the test can go on to look at what is left.
        QVERIFY(!awaitTask(page->save(), 5s));
        QTRY_VERIFY(toastSaid("no permission", ToastificationType::error));
        QCOMPARE(page->form()->quantity()->text(), QString("4"));
        // The edits are still unsaved, so Save can be pressed again.
        QVERIFY(saveEnabled(page));
        QCOMPARE(RoutingService::currentPage(), PageName::editRequest);
        QCOMPARE(stored(kRequestPath), before);
        QCOMPARE(ordered("p1"), double(kOrderedBefore));
    }

    // Another computer moved the request on while it was being edited: the
    // form says so and keeps Save off, and nothing it holds is written.
    void anEditorWhoseRequestMovedOnSaysSo() {
        EditRequestPageState* page = openStored();
        QVERIFY(page);
        retype(page->form()->quantity(), "4");
        QTRY_COMPARE(page->request()->quantity().toDouble(), 4.0);
        // Save is on before the outside change, so its going off below is due to that change.
        QVERIFY(saveEnabled(page));
        // Changes the status alone; the fields of the form are not in dispute, so this is no edit
        // conflict.
        fixture_->commitOutside({update(kRequestPath, {{"status", "done"}})});
        QTRY_VERIFY(!saveEnabled(page));
        QVERIFY(page->movedOnNotice()->isVisible());
        QCOMPARE(page->movedOnNotice()->text(), QString("This request has already moved on"));
        const QVariantMap before = stored(kRequestPath);
        // Called directly, past the disabled button: the save itself has to refuse as well.
        QVERIFY(!awaitTask(page->save(), 5s));
        QCOMPARE(stored(kRequestPath), before);
        QCOMPARE(ordered("p1"), double(kOrderedBefore));
        // The typed quantity stays readable although it can no longer be saved.
        QCOMPARE(page->form()->quantity()->text(), QString("4"));
    }

    // A page closed while its save runs: the write completes and no other
    // page is closed in its place.
    void aSaveOutlivesItsClosedPage() {
        EditRequestPageState* page = openStored("manager", 500);
        QVERIFY(page);
        retype(page->form()->quantity(), "3");
        QTRY_COMPARE(page->request()->quantity().toDouble(), 3.0);
        // The task is kept in a variable, so it lives on when the page that started it is closed.
        auto saving = page->save();
        page->closeButton()->click();
        // After the close the page pointer is no longer used: only the task and the stored
        // document are looked at.
        QVERIFY(awaitTask(std::move(saving), 5s));
        QCOMPARE(stored(kRequestPath).value("quantity").toDouble(), 3.0);
        // Gives a late attempt to close a page time to happen before the check.
        QTest::qWait(300);
        // The request page beneath the editor is still there. Had the finished save closed a page
        // too, that one would have gone.
        QCOMPARE(RoutingService::currentPage(), PageName::order);
    }
};

QTEST_MAIN(EditRequestTest)
#include "tst_edit_request.moc"
