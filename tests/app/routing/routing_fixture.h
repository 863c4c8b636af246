#pragma once

#include <QTest>

#include "../services/store_service_fixture.h"
#include "models/address.h"
#include "utils/assets.h"

namespace testing {

// The store service's fixture with every member's profile filled in, the
// complete store "s1" that all of them belong to, and "s2", owned by the
// owner, which lacks its address and phone. "loner" keeps an empty profile.
class RoutingFixture : public StoreServiceFixture {
public:
    RoutingFixture() {
        // The pages translate themselves: the translations and units are the source tree's.
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        engine::db::Batch profiles;
        QMap<QString, QString> members;
        for (const QString role : {"owner", "admin", "manager", "employee", "carrier", "client"}) {
            profiles.append({engine::db::WriteKind::Merge,
                             "users/" + uids.value(role),
                             {{"firstName", "Amel"},
                              {"lastName", role},
                              {"phoneNumber", "+213555000222"},
                              {"address", Address{.geopoint = {36.7, 3.1}, .place_id = 9}.json().toMap()}}});
            members.insert(uids.value(role), role);
        }
        commitOutside(profiles);
        QVariantMap complete = storeFields("s1", "Feu Stop");
        complete.insert("phone", QStringList{"+213555000111"});
        complete.insert("address", Address{.geopoint = {36.7, 3.1}, .place_id = 7}.json().toMap());
        backend->seedStore("s1", members, complete);
        backend->seedStore("s2", {{uids.value("owner"), "owner"}}, storeFields("s2", "Half Done"));
    }

    // Signs the member in (nobody for an empty name), with the profile shown
    // by the services, and makes the store the chosen one (none for empty).
    bool enter(const QString& who, const QString& storeId) {
        if (who.isEmpty()) {
            backend->device().signOut();
            if (!QTest::qWaitFor([] { return !AuthService::uid(); }, 5000)) return false;
        } else {
            const auto profileShown = [] {
                return AuthService::userStream().value().value_or(std::nullopt).has_value();
            };
            if (!signIn(who) || !QTest::qWaitFor(profileShown, 5000)) return false;
        }
        StoreService::changeLocalStoreID(storeId);
        return QTest::qWaitFor(
            [&] {
                const auto store = StoreService::store().value().value_or(std::nullopt);
                return storeId.isEmpty() ? !store : store && store->id == storeId;
            },
            5000);
    }
};

}  // namespace testing
