/*
 * Renders the client editor over clients made up here, handed over through a router state as
 * navigation would do. The stored, new and deleted cases share one builder, which points the web
 * services at a dead local address before the editor exists. The checks are called repeatedly on
 * the built screen: they first wait for the editor and its phone fields, and some then act on the
 * page, scrolling it, validating the form or deleting the client. An acting check must therefore
 * bear being called again after it has acted.
 */
#include "tests/screens/edit_client_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "interceptors/web_service_settings.h"
#include "pages/home/clients/client_form.h"
#include "pages/home/clients/edit_client.h"
#include "services/store_service.h"
#include "shared/forms/form.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_scroll.h"
#include "tests/support/await_task.h"
#include "tests/support/layout_audit.h"
#include "tests/support/temporary_backend.h"
#include "utils/local_s.h"

namespace {

// A client as the staff of an Algerian company fill it in, in the names of
// the interface language at its longest.
Client longClient() {
    // Read at each call, so a change of language takes effect on the next client built. Arabic
    // gets Arabic names and every other language the French ones.
    const bool arabic = LocalS::languageCode() == QStringLiteral("ar");
    Client client = Client::empty(QStringLiteral("screen-client"));
    client.isNew = false;
    client.firstName =
        arabic ? QStringLiteral("عبد الرحمن محمد الأمين") : QStringLiteral("Marie-Françoise Éléonore");
    client.lastName = arabic ? QStringLiteral("بوعبد الله الحسني الإدريسي")
                             : QStringLiteral("de La Tour-d'Auvergne-Lauraguais");
    client.phoneNumber = QStringLiteral("+213550123456");
    client.email = QStringLiteral("marie-francoise.delatour@transports-lauraguais.dz");
    client.address = Address{.geopoint = {36.7538, 3.0588},
                             .place_id = 77,
                             .display_name = QStringLiteral("27 Rue Larbi Ben M'hidi, Alger Centre, Alger")};
    client.carType = QStringLiteral("Renault Master Fourgon");
    client.yearModel = QStringLiteral("2019");
    client.fireExtinguisherCapacity = 6;
    client.fireExtinguisherUnit = QStringLiteral("Kilogram");
    client.rc = QStringLiteral("16/00-1234567B21");
    client.nif = QStringLiteral("001216098765432");
    client.ai = QStringLiteral("16012345678");
    client.nis = QStringLiteral("098716012345678");
    client.activity = QStringLiteral("Transport de marchandises et logistique");
    client.socialCapital = QStringLiteral("1 000 000 DZD");
    client.createdAt = engine::DateTime::local(2024, 11, 5);
    return client;
}

QWidget* editor(std::optional<Client> client) {
    // Map, address and location lookups go to a loopback port where nothing is expected to answer,
    // so the picture does not depend on the network.
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), nowhere + QStringLiteral("/{z}/{x}/{y}.png")},
        {QStringLiteral("services/nominatim"), nowhere},
        {QStringLiteral("services/reverseGeocoder"), nowhere},
        {QStringLiteral("services/ipGeolocation"), nowhere}});
    RouterState state;
    state.name = QStringLiteral("editClient");
    // A client with the id screen-client gives /clients/screen-client and no client gives
    // /clients/new. The path parameter must carry the same id, and the page key is taken from this
    // path.
    state.uri = QUrl(QStringLiteral("/clients/") + (client ? client->id : QStringLiteral("new")));
    state.pathParameters.insert(QStringLiteral("clientId"), client ? client->id : QStringLiteral("new"));
    // Without a client, extra stays an invalid QVariant, and the id "new" is all the editor gets.
    if (client) state.extra = QVariant::fromValue(*client);
    state.pageKey = state.uri.path();
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new EditClient(state, state.pageKey));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return inHomeShell(frame);
}

QWidget* storedClient(ScreenFixture&) {
    return editor(longClient());
}

QWidget* newClient(ScreenFixture&) {
    return editor(std::nullopt);
}

// The client stored, so that the editor sees it before it is deleted.
QWidget* deletedClient(ScreenFixture&) {
    Client client = longClient();
    client.id = QStringLiteral("screen-deleted-client");
    // Marked new only for the write that first puts it in the store. The flag is cleared again
    // before the editor gets its copy, so that it opens as an existing client.
    client.isNew = true;
    testing::awaitTask(StoreService::updateClient(client));
    client.isNew = false;
    return editor(client);
}

bool ready(QWidget* screen) {
    auto* page = screen->findChild<EditClientState*>();
    // The checks below dereference the page and its client without testing them again, relying on
    // this line.
    if (!page || page->buildCount() == 0 || !page->client()) return false;
    // A single phone field still pending holds the screen back, since its content could change
    // after the picture is taken.
    for (auto* field : page->findChildren<WaitingPhoneField*>())
        if (field->pending()) return false;
    return true;
}

// Scrolled to the end: the car, the capacity and the legal information.
bool scrolledToEnd(QWidget* screen) {
    return ready(screen) && followScrollEnd(screen->findChild<QScrollArea*>(QStringLiteral("clientScroll")));
}

// The empty form after a press on Save: each rule's message under its input.
bool refused(QWidget* screen) {
    if (!ready(screen)) return false;
    auto* page = screen->findChild<EditClientState*>();
    Form* form = page->form()->form();
    // Validates once: after the first pass an invalid field is found and later calls leave the
    // form alone.
    if (!form->firstInvalidField()) form->validate();
    return true;
}

// Once the editor shows the stored client, it is deleted elsewhere: the
// editor says so and its Save is off.
bool deletedElsewhere(QWidget* screen) {
    if (!ready(screen)) return false;
    auto* page = screen->findChild<EditClientState*>();
    // In Qt a widget counts as visible only when its ancestors are shown too, so this state needs
    // the screen on display.
    if (page->goneNotice()->isVisible()) return true;
    // The mark is set before the deletion starts, so repeated calls while it runs do not start a
    // second one. It lives on the page, so each newly built editor starts unmarked.
    if (!page->property("deletedElsewhere").toBool()) {
        page->setProperty("deletedElsewhere", true);
        engine::detach(StoreService::deleteClient(*page->client()));
    }
    return false;
}

}  // namespace

// The "end" state builds the same screen as the entry itself and differs only in its check, which
// does the scrolling.
ScreenEntry editClientScreen() {
    ScreenEntry entry{QStringLiteral("edit-client"), storedClient, ready, std::chrono::seconds(10)};
    entry.states = {{QStringLiteral("end"), storedClient, scrolledToEnd},
                    {QStringLiteral("new"), newClient, refused},
                    {QStringLiteral("deleted"), deletedClient, deletedElsewhere}};
    return entry;
}
