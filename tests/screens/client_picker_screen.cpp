#include "tests/screens/client_picker_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "models/client_order_by.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/search_client_widget.h"
#include "services/store_service.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/temporary_backend.h"

namespace {

Client pickerClient(const char* id, const QString& first, const QString& last, const char* phone) {
    return Client{.id = QString::fromLatin1(id),
                  .storeID = QString::fromLatin1(HostileNames::kStoreId),
                  .firstName = first,
                  .lastName = last,
                  .phoneNumber = QString::fromLatin1(phone),
                  .createdAt = engine::DateTime::utc(2025, 6, 1)};
}

const Client kLongArabic = pickerClient("p-long-ar", QStringLiteral("عبد الرحمن محمد الأمين"),
                                        QStringLiteral("بن عبد القادر بوزيدي التلمساني"), "+213550777888");
const Client kLongFrench = pickerClient("p-long-fr", QStringLiteral("Marie-Charlotte Éléonore"),
                                        QStringLiteral("de La Rochefoucauld-Montmorency"), "+213661777999");

// The hostile names' store with clients of long and hostile names, written once.
void seedPickerClients(ScreenFixture& fixture) {
    static bool seeded = false;
    if (seeded) return;
    engine::db::Batch batch;
    QList<Client> clients = HostileNames::clients();
    clients << kLongArabic << kLongFrench;
    for (Client client : clients) {
        client.storeID = QString::fromLatin1(HostileNames::kStoreId);
        batch.append({engine::db::WriteKind::Set, "stores/" + client.storeID + "/clients/" + client.id,
                      client.json().toMap()});
    }
    fixture.backend().commitPastTheRules(batch);
    seeded = true;
}

// The picker at the top of a form's width, as the request editor holds it.
class ClientPickerStage : public QWidget {
public:
    explicit ClientPickerStage(std::optional<Client> chosen) {
        setObjectName(QStringLiteral("clientPickerStage"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        picker_ =
            new SearchClientWidgetState({.client = std::move(chosen), .onChanged = {}, .key = "r1"}, this);
        layout->addWidget(picker_);
        layout->addStretch();
    }

    SearchClientWidgetState* picker() const { return picker_; }

private:
    SearchClientWidgetState* picker_;
};

SearchClientWidgetState* pickerOf(QWidget* screen) {
    return static_cast<ClientPickerStage*>(screen)->picker();
}

QWidget* makeStage(ScreenFixture& fixture, std::optional<Client> chosen) {
    // Nothing answers there: the dial code starts from Algeria, the lookup's own default.
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/ipGeolocation"), QStringLiteral("http://127.0.0.1:9")}});
    seedPickerClients(fixture);
    return HostileNames::asOwner(fixture, [&] { return new ClientPickerStage(std::move(chosen)); });
}

bool loaded(QWidget* screen) {
    const SearchClientWidgetState* picker = pickerOf(screen);
    return !picker->loading && picker->rows().rowCount() > 0;
}

// Opens the list as a click in the field does, once the first page is in.
bool openedWith(QWidget* screen, const QString& text) {
    SearchClientWidgetState* picker = pickerOf(screen);
    QLineEdit* line = picker->searchField()->lineEdit();
    if (line->text() != text) line->setText(text);
    if (!picker->overlay()) {
        line->setFocus(Qt::MouseFocusReason);
        picker->_showOverlay();
    }
    return !picker->loading && picker->searchField()->settledText() == text.trimmed() &&
           (text.isEmpty() ? picker->rows().rowCount() > 0 : true);
}

// The picker in that order, which every client list shares while the screen lives.
QWidget* makeStageInOrder(ScreenFixture& fixture, ClientOrderBy order) {
    const ClientOrderBy before = ClientOrderBy::value();
    ClientOrderBy::storeValue().add(order);
    QWidget* screen = makeStage(fixture, std::nullopt);
    QObject::connect(screen, &QObject::destroyed, [before] { ClientOrderBy::storeValue().add(before); });
    return screen;
}

}  // namespace

ScreenEntry clientPickerScreen() {
    ScreenEntry entry{QStringLiteral("client-picker"),
                      [](ScreenFixture& fixture) { return makeStage(fixture, kLongFrench); }, loaded,
                      std::chrono::seconds(10)};
    entry.states = {
        {QStringLiteral("arabic"), [](ScreenFixture& fixture) { return makeStage(fixture, kLongArabic); },
         loaded},
        {QStringLiteral("open"), [](ScreenFixture& fixture) { return makeStage(fixture, std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, {}); }},
        {QStringLiteral("empty"), [](ScreenFixture& fixture) { return makeStage(fixture, std::nullopt); },
         [](QWidget* screen) { return openedWith(screen, QStringLiteral("Zzz")); }},
    };
    return entry;
}

ScreenEntry clientPickerSearchScreen() {
    return {QStringLiteral("client-picker-search"),
            [](ScreenFixture& fixture) { return makeStageInOrder(fixture, ClientOrderBy::phoneNumber); },
            [](QWidget* screen) { return openedWith(screen, QStringLiteral("0550")); },
            std::chrono::seconds(10)};
}
