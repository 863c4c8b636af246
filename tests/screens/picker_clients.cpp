/*
 * Supplies clients with long names for the client searches and writes them, with the hostile-named
 * ones, into the hostile names' store. The two long-named clients are also handed out on their
 * own, so a screen can refer to the same records that seed stored.
 */
#include "tests/screens/picker_clients.h"

#include "interceptors/web_service_settings.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/temporary_backend.h"

namespace {

// The creation date is fixed, so the records are the same in every run.
Client pickerClient(const char* id, const QString& first, const QString& last, const char* phone) {
    return Client{.id = QString::fromLatin1(id),
                  .storeID = QString::fromLatin1(HostileNames::kStoreId),
                  .firstName = first,
                  .lastName = last,
                  .phoneNumber = QString::fromLatin1(phone),
                  .createdAt = engine::DateTime::utc(2025, 6, 1)};
}

}  // namespace

namespace PickerClients {

const Client& longArabic() {
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Client client =
        pickerClient("p-long-ar", QStringLiteral("عبد الرحمن محمد الأمين"),
                     QStringLiteral("بن عبد القادر بوزيدي التلمساني"), "+213550777888");
    return client;
}

const Client& longFrench() {
    static const Client client =
        pickerClient("p-long-fr", QStringLiteral("Marie-Charlotte Éléonore"),
                     QStringLiteral("de La Rochefoucauld-Montmorency"), "+213661777999");
    return client;
}

void seed(ScreenFixture& fixture) {
    static bool seeded = false;
    if (seeded) return;
    engine::db::Batch batch;
    QList<Client> clients = HostileNames::clients();
    clients << longArabic() << longFrench();
    // Each client is copied so that its store can be set: the storeID field and the document path
    // then name the same store. The first long name, for example, goes under that store's clients
    // as p-long-ar.
    for (Client client : clients) {
        client.storeID = QString::fromLatin1(HostileNames::kStoreId);
        batch.append({engine::db::WriteKind::Set, "stores/" + client.storeID + "/clients/" + client.id,
                      client.json().toMap()});
    }
    fixture.backend().commitPastTheRules(batch);
    // Set only after the commit, so a commit that throws leaves the next call to try again.
    seeded = true;
}

void withoutAddressLookup() {
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/ipGeolocation"), QStringLiteral("http://127.0.0.1:9")}});
}

}  // namespace PickerClients
