/*
 * Renders the product editor over a long-worded product, an empty new one and one that is deleted
 * while open. The long product starts from a product of the fixture and has its texts, prices and
 * dates replaced, then travels to the editor inside a router state. The checks are called
 * repeatedly: they wait until the editor holds both its product and its form, and some then
 * scroll, validate or delete. The deleted case needs its order kept: store the product, build the
 * editor, wait for it to be ready, and only then delete.
 */
#include "tests/screens/edit_product_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "interceptors/web_service_settings.h"
#include "pages/home/storage/edit_product.h"
#include "pages/home/storage/product_form.h"
#include "services/store_service.h"
#include "shared/forms/form.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_scroll.h"
#include "tests/support/await_task.h"
#include "tests/support/layout_audit.h"
#include "utils/local_s.h"

namespace {

// A product as an extinguisher company keeps it, in the names of the
// interface language at its longest, with tiers from one piece to a pallet.
Product longProduct(ScreenFixture& fixture) {
    const bool arabic = LocalS::languageCode() == QStringLiteral("ar");
    // Under an id of its own: the stored product of the fixture would reach
    // the untouched fields live.
    Product product = fixture.products().value(0);
    // Fields not set below keep the fixture's values. With no products in the fixture, value(0)
    // gives a default-constructed one and the code still runs.
    product.id = QStringLiteral("screen-long-product");
    product.isNew = false;
    product.name =
        arabic ? QStringLiteral("مطفأة حريق بودرة متعددة الاستعمالات ABC سعة 6 كلغ مع حامل جداري")
               : QStringLiteral("Extincteur à poudre polyvalente ABC 6 kg avec support mural renforcé");
    product.brand = arabic ? QStringLiteral("الشركة الجزائرية لمعدات الحماية من الحرائق")
                           : QStringLiteral("Société Algérienne des Équipements Anti-Incendie");
    product.description =
        arabic ? QStringLiteral(
                     "مطفأة بودرة ABC للحرائق من الفئات أ و ب و ج، مع مقياس ضغط وخرطوم مرن، "
                     "مناسبة للمستودعات والمركبات والمكاتب.")
               : QStringLiteral(
                     "Extincteur à poudre ABC pour feux de classes A, B et C, avec manomètre et "
                     "flexible, adapté aux entrepôts, aux véhicules et aux bureaux.");
    // One flavor sets a color and the other leaves it at its default, so the form shows both
    // cases.
    product.flavors = {Flavor{.name = QStringLiteral("Rouge"),
                              .quantity = 12,
                              .storedAvailable = true,
                              .color = QColor(0xF4, 0x43, 0x36)},
                       Flavor{.name = QStringLiteral("Blanc"), .quantity = 3, .storedAvailable = true}};
    // Two lots at different prices, one of them with a fraction, so that decimals appear in the
    // form too.
    product.purchasePrices = {Price{.value = 4200, .quantity = 40, .unit = QStringLiteral("Piece")},
                              Price{.value = 4150.5, .quantity = 25, .unit = QStringLiteral("Piece")}};
    product.offerPrice = {Price{.value = 5200, .quantity = 10, .unit = QStringLiteral("Piece")}};
    // The loop below appends, so the fixture's own tiers would otherwise stay in front of these
    // six.
    product.prices.clear();
    // The price falls by 250 and the quantity rises by 10 with each tier: tier 0 is 6500 from 1
    // piece, tier 1 is 6250 from 11, and tier 5 is 5250 from 51, the only one counted in boxes.
    for (int tier = 0; tier < 6; ++tier)
        product.prices << Price{.value = 6500 - tier * 250,
                                .quantity = 1 + tier * 10,
                                .unit = tier == 5 ? QStringLiteral("Box") : QStringLiteral("Piece")};
    product.expirationDate = engine::DateTime::local(2027, 6, 30);
    // 365 days and 10 more make 375 days, or 9000 hours: a year with a remainder, not a round
    // period.
    product.expirationDuration = std::chrono::hours(24 * 365 + 24 * 10);
    product.createdAt = engine::DateTime::local(2024, 11, 5);
    return product;
}

QWidget* editor(const Product& product) {
    // Set before the editor is built, so that a location lookup it starts goes to the local
    // address and not to a public service.
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/ipGeolocation"), QStringLiteral("http://127.0.0.1:9")}});
    RouterState state;
    state.name = QStringLiteral("editProduct");
    // The id appears in the path, in the path parameter and in the product handed over, and the
    // three must agree. For the long product the path, also used as page key, is
    // /storage/screen-long-product.
    state.uri = QUrl(QStringLiteral("/storage/") + product.id);
    state.pathParameters.insert(QStringLiteral("prodId"), product.id);
    state.extra = QVariant::fromValue(product);
    state.pageKey = state.uri.path();
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new EditProduct(state, state.pageKey));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return inHomeShell(frame);
}

QWidget* storedProduct(ScreenFixture& fixture) {
    return editor(longProduct(fixture));
}

QWidget* newProduct(ScreenFixture&) {
    // Even the new product has a fixed id, so its path is the same in each render.
    return editor(Product::empty(QStringLiteral("DZD"), QStringLiteral("screen-new-product")));
}

// The product stored, so that the editor sees it before it is deleted.
QWidget* deletedProduct(ScreenFixture& fixture) {
    Product product = longProduct(fixture);
    // An id of its own keeps the deletion away from the product shown in the other states.
    product.id = QStringLiteral("screen-deleted-product");
    product.isNew = true;
    // Waits for the write before the editor is built. The purchase lots are passed as a separate
    // argument next to the product that already holds them.
    testing::awaitTask(StoreService::updateProduct(product, product.purchasePrices));
    product.isNew = false;
    return editor(product);
}

bool ready(QWidget* screen) {
    auto* page = screen->findChild<EditProductState*>();
    // The order matters: the page is tested before it is asked anything. Once this is true, the
    // checks below may dereference the product and the form.
    return page && page->buildCount() > 0 && page->prod() && page->form();
}

// Scrolled to the end: the tiers, the dates and the active switch.
bool scrolledToEnd(QWidget* screen) {
    return ready(screen) && followScrollEnd(screen->findChild<QScrollArea*>(QStringLiteral("productScroll")));
}

// The new product after a press on Save: the name's rule refuses it.
bool refused(QWidget* screen) {
    if (!ready(screen)) return false;
    Form* form = screen->findChild<EditProductState*>()->form()->form();
    // The form is validated only while no field is invalid, so later calls do not run the rules
    // again.
    if (!form->firstInvalidField()) form->validate();
    return true;
}

// Once the editor shows the stored product, it is deleted elsewhere: the
// editor says so and its Save is off.
bool deletedElsewhere(QWidget* screen) {
    if (!ready(screen)) return false;
    auto* page = screen->findChild<EditProductState*>();
    if (page->goneNotice()->isVisible()) return true;
    if (!page->property("deletedElsewhere").toBool()) {
        // Set before the deletion is started, so that calls made while it is under way only wait
        // for the notice.
        page->setProperty("deletedElsewhere", true);
        engine::detach(StoreService::deleteProduct(*page->prod()));
    }
    // False even on the call that starts the deletion: the state is reached only when the notice
    // is seen on a later call.
    return false;
}

}  // namespace

ScreenEntry editProductScreen() {
    ScreenEntry entry{QStringLiteral("edit-product"), storedProduct, ready, std::chrono::seconds(10)};
    entry.states = {{QStringLiteral("end"), storedProduct, scrolledToEnd},
                    {QStringLiteral("new"), newProduct, refused},
                    {QStringLiteral("deleted"), deletedProduct, deletedElsewhere}};
    return entry;
}
