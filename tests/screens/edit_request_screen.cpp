#include "tests/screens/edit_request_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/search_client_widget.h"
#include "pages/home/storage/product_picker_field.h"
#include "pages/home/storage/search_product_widget.h"
#include "pages/orders/edit_request_page.h"
#include "pages/orders/request_form.h"
#include "shared/forms/form.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"

namespace {

// A request of the fixture with a delivery and a discount, under an id of
// its own: no live value replaces what the editor is handed.
ProductRequest shownRequest(ScreenFixture& fixture) {
    ProductRequest req = fixture.requests().value(0);
    req.id = QStringLiteral("screen-edit-request");
    req.createdAt = engine::DateTime::local(2026, 3, 2, 9, 30);
    req.expirationDate = engine::DateTime::local(2027, 3, 2);
    req.deliveryPrice = 800;
    req.deliveryDuration = std::chrono::hours(26);
    req.discount = 350.5;
    req.location = Address{.geopoint = {35.6971, -0.6308},
                           .place_id = 11,
                           .display_name = QStringLiteral("12 Rue Larbi Ben M'hidi, Oran")};
    return req;
}

QWidget* editor(const QString& requestId, const QVariantMap& extra, const QString& query = {}) {
    // Nothing answers there: the dial code starts from Algeria, the lookup's own default.
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/ipGeolocation"), QStringLiteral("http://127.0.0.1:9")}});
    RouterState state;
    state.name = QStringLiteral("editRequest");
    state.uri = QUrl(QStringLiteral("/orders/%1/%1").arg(requestId) + query);
    state.pathParameters = {{QStringLiteral("orderId"), requestId}, {QStringLiteral("requestId"), requestId}};
    if (!extra.isEmpty()) state.extra = extra;
    state.pageKey = state.uri.path();
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new EditRequestPage(state, state.pageKey));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return inHomeShell(frame);
}

QVariantMap handedOver(const ProductRequest& req) {
    QVariantMap extra{{QStringLiteral("req"), QVariant::fromValue(req)}};
    if (req.client()) extra.insert(QStringLiteral("client"), QVariant::fromValue(*req.client()));
    if (req.prod()) extra.insert(QStringLiteral("prod"), QVariant::fromValue(*req.prod()));
    return extra;
}

QWidget* storedRequest(ScreenFixture& fixture) {
    const ProductRequest req = shownRequest(fixture);
    return editor(req.id, handedOver(req));
}

// Its product was deleted: the editor reads it and finds none.
QWidget* withDeletedProduct(ScreenFixture& fixture) {
    ProductRequest req = shownRequest(fixture).copyWith({.prodForcedNull = true});
    req.productId = QStringLiteral("p-deleted");
    req.deliveryPrice = 0;
    req.discount = 0;
    return editor(req.id, handedOver(req));
}

QWidget* newRequest(ScreenFixture&) {
    return editor(QStringLiteral("new"), {});
}

// The renewal of a done request, as its page hands it over.
QWidget* renewal(ScreenFixture& fixture) {
    ProductRequest copy = shownRequest(fixture);
    const QString renewed = copy.id;
    copy.id = QStringLiteral("new");
    copy.isNew = true;
    copy.discount = 0;
    QVariantMap extra = handedOver(copy);
    extra.insert(QStringLiteral("renew"), true);
    extra.insert(QStringLiteral("renewId"), renewed);
    return editor(QStringLiteral("new"), extra, QStringLiteral("?renew=true&renewId=") + renewed);
}

EditRequestPageState* pageIn(QWidget* screen) {
    return screen->findChild<EditRequestPageState*>();
}

bool ready(QWidget* screen) {
    EditRequestPageState* page = pageIn(screen);
    return page && page->buildCount() > 0 && page->form();
}

// The client's list opened as a click in its field opens it, its first page in.
bool clientsOpen(QWidget* screen) {
    if (!ready(screen)) return false;
    SearchClientWidgetState* picker = pageIn(screen)->form()->clientPicker();
    if (!picker->overlay()) {
        picker->searchField()->lineEdit()->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    return !picker->loading && picker->rows().rowCount() > 0;
}

bool productsOpen(QWidget* screen) {
    if (!ready(screen)) return false;
    SearchProductWidgetState* picker = pageIn(screen)->form()->productPicker();
    if (!picker->overlay()) {
        picker->searchField()->lineEdit()->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    // The list floats over the form on purpose; the product picker's own
    // screens check the list itself.
    if (picker->overlay()) picker->overlay()->setProperty(LayoutAudit::kExemptProperty, true);
    return !picker->loading && !picker->isEmpty();
}

// A discount above the amount, refused at Save.
bool productDeleted(QWidget* screen) {
    return ready(screen) && pageIn(screen)->form()->deletedProductNote()->isVisible();
}

bool refused(QWidget* screen) {
    if (!ready(screen)) return false;
    RequestForm* form = pageIn(screen)->form();
    if (form->form()->firstInvalidField()) return true;
    form->discount()->setText(QStringLiteral("999999"));
    form->quantity()->setText(QStringLiteral("0.05"));
    form->form()->validate();
    return form->form()->firstInvalidField() != nullptr;
}

// Amounts beyond what money keeps exactly, refused at Save: a delivery price
// too large itself, and a quantity whose net total is.
bool tooLarge(QWidget* screen) {
    if (!ready(screen)) return false;
    RequestForm* form = pageIn(screen)->form();
    if (form->form()->firstInvalidField()) return true;
    form->deliveryPrice()->setText(QStringLiteral("99999999999999999999.99"));
    form->quantity()->setText(QStringLiteral("9999999999999"));
    // As typing does: the request takes the quantity.
    emit form->quantity()->textEdited(form->quantity()->text());
    form->form()->validate();
    return form->form()->firstInvalidField() != nullptr;
}

}  // namespace

ScreenEntry editRequestScreen() {
    ScreenEntry entry{QStringLiteral("edit-request"), storedRequest, ready, std::chrono::seconds(10)};
    entry.states = {{QStringLiteral("new"), newRequest, ready},
                    {QStringLiteral("renewal"), renewal, ready},
                    {QStringLiteral("clients"), newRequest, clientsOpen},
                    {QStringLiteral("products"), newRequest, productsOpen},
                    {QStringLiteral("refused"), storedRequest, refused},
                    {QStringLiteral("too-large"), storedRequest, tooLarge},
                    {QStringLiteral("deleted-product"), withDeletedProduct, productDeleted}};
    return entry;
}
