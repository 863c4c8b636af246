#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/local_settings.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/temporary_backend.h"

namespace testing {

// How a task failed: the code of a database error, the text of any other
// error; empty when it succeeded.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const engine::db::DatabaseError& error) {
        return error.codeName();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A back end with the store "s1" and a member of every role, local settings
// on a temporary file, and app services (made last, so they end first) with
// their model services installed. A test case makes a whole fixture, or
// shares one fixture's back end and makes fresh services with startServices().
class StoreServiceFixture {
public:
    StoreServiceFixture() {
        settings = std::make_shared<engine::IniSettings>(settingsDir.filePath("settings.ini"));
        engine::LocalSettings::setInstance(settings);
        backend = std::make_unique<TemporaryBackend>();
        startServices();
        for (const QString role : {"owner", "admin", "manager", "employee", "carrier", "client"}) {
            emails.insert(role, role + "@feu-stop.dz");
            uids.insert(role, backend->device().signUp(emails.value(role)));
        }
        QMap<QString, QString> members;
        for (auto it = uids.cbegin(); it != uids.cend(); ++it) members.insert(it.value(), it.key());
        // And one who belongs to no store.
        emails.insert("loner", "loner@feu-stop.dz");
        uids.insert("loner", backend->device().signUp(emails.value("loner")));
        backend->device().signOut();
        // Profiles as the sign-in service leaves them.
        engine::db::Batch profiles;
        for (const QString& uid : uids)
            profiles.append({engine::db::WriteKind::Merge,
                             "users/" + uid,
                             {{"uid", uid},
                              {"stores", QVariantMap()},
                              {"invites", QVariantMap()},
                              {"active", true},
                              {"requestDelete", false}}});
        commitOutside(profiles);
        backend->seedStore("s1", members, storeFields("s1", "Feu Stop"));
    }

    // Fresh app services on this back end, the earlier ones ended first.
    void startServices() {
        services.reset();
        services = std::make_unique<AppServicesFixture>(backend->functions().baseUrl());
        AppModelServices::install();
    }

    // The document of a readable store.
    static QVariantMap storeFields(const QString& id, const QString& name) {
        const Store store{
            .id = id, .name = name, .currency = "DZD", .email = "contact@feu-stop.dz", .type = "fire"};
        return store.json().toMap();
    }
    ~StoreServiceFixture() {
        services.reset();
        backend.reset();
    }

    // Written past the access rules, as the back end itself writes.
    void commitOutside(const engine::db::Batch& batch) { backend->commitPastTheRules(batch); }

    // The stored document as the back end holds it, read past the access rules.
    std::optional<QVariantMap> storedDocument(const QString& path) {
        const auto document = backend::SqliteDocumentStore(backend->documentsFile()).get(path);
        if (!document) return std::nullopt;
        return backend::ValueCodec::decodeDocument(document->data);
    }

    // Signs the account of that name in, once the services have its profile.
    bool signIn(const QString& name) {
        if (AuthService::uid() == uids.value(name)) return true;
        if (AuthService::uid()) backend->device().signOut();
        backend->device().signIn(emails.value(name));
        return QTest::qWaitFor([&] { return AuthService::uid() == uids.value(name); }, 5000);
    }

    // Signs the member of that role in with the store chosen, once the
    // services have that store; false when that did not happen in time.
    bool signInAs(const QString& role, const QString& storeId = "s1") {
        StoreService::changeLocalStoreID(storeId);
        if (!signIn(role)) return false;
        const auto holds = [&] {
            const auto store = StoreService::store().value();
            return AuthService::uid() == uids.value(role) && store && *store && (*store)->id == storeId;
        };
        return QTest::qWaitFor(holds, 5000);
    }

    // Signs out and waits until the services have no user.
    bool signOut() {
        backend->device().signOut();
        return QTest::qWaitFor([] { return !AuthService::uid() && AuthService::userStream().hasValue(); },
                               5000);
    }

    QTemporaryDir settingsDir;
    std::shared_ptr<engine::IniSettings> settings;
    std::unique_ptr<TemporaryBackend> backend;
    std::unique_ptr<AppServicesFixture> services;
    RecordingServiceUi ui;
    QMap<QString, QString> emails;
    QMap<QString, QString> uids;
};

}  // namespace testing
