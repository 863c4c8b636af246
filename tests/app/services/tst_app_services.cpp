/*
 * Makes, ends and remakes the app services and checks what the static service calls answer in
 * between. The first test needs a process without a context, so the other tests hold theirs in
 * local objects that end with the test. Two tests reset the services of a StoreServiceFixture and
 * leave its back end running, so that a new context or a direct database listener can show what
 * still arrives.
 */
#include <QtTest>
#include <functional>
#include <memory>

#include "interceptors/auth_interceptor.h"
#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/must_send_inter_septor.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/remote_service.h"
#include "services/roles_service.h"
#include "services/store_service.h"
#include "services/web/web_service_client.h"
#include "services/web/web_service_error.h"
#include "store_service_fixture.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/stream_recorder.h"

using testing::FakeAnswer;
using testing::FakeWebServer;

// The app's services as one context: nothing of one context reaches the
// next, its end ends what listens to it, and nothing runs without one.
class AppServicesTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAContextEveryServiceFailsClearly() {
        QVERIFY(!AppServices::exists());
        const QList<std::pair<const char*, std::function<void()>>> calls = {
            {"current store", [] { StoreService::store(); }},
            {"store id", [] { StoreService::storeIDValue(); }},
            {"signed-in account", [] { AuthService::firebaseUserStream(); }},
            {"profile", [] { AuthService::userStream(); }},
            {"staff", [] { RolesService::employees(); }},
            {"cloud functions", [] { CloudFunctionsMiddleware::instance(); }},
            {"token client", [] { AuthInterceptor::authClient(); }},
            {"remote settings", [] { RemoteService::version(); }},
            {"web network", [] { WebServiceClient::network(); }},
            {"model services", [] { AppModelServices::install(); }},
        };
        for (const auto& [name, call] : calls) {
            // Stays empty when the call returns normally, which fails the check below just as a
            // wrong message does; the entry's name then tells which service it was.
            QString failure;
            try {
                call();
            } catch (const std::logic_error& error) {
                failure = QString::fromUtf8(error.what());
            }
            QVERIFY2(failure.contains("not running"), name);
        }
        // The last call, install(), failed before it installed anything.
        QVERIFY(!ModelServices::isInstalled());
    }

    void onlyOneContextAtATime() {
        AppServices first;
        QCOMPARE(&AppServices::current(), &first);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppServices());
        // The refused constructor must neither take the place of the running context nor clear it.
        QCOMPARE(&AppServices::current(), &first);
    }

    void aSecondContextStartsFromNothing() {
        testing::StoreServiceFixture fixture;
        QVERIFY(fixture.signInAs("owner"));
        QCOMPARE(StoreService::storeIDValue(), std::optional<QString>("s1"));
        // Counted here and again in the second context: an interceptor carried over from the first
        // would raise the number.
        QCOMPARE(AuthInterceptor::authClient().interceptors().size(), 1);

        // Ended before the next one is made, since the assignment alone would build the second
        // context while the first still runs.
        fixture.services.reset();
        QVERIFY(!ModelServices::isInstalled());
        // No wait stands between this and the checks below, so they see the new context before its
        // feeds have delivered. The QTRY_COMPARE at the end then lets the event loop run.
        fixture.services =
            std::make_unique<testing::AppServicesFixture>(fixture.backend->functions().baseUrl());
        // Nothing known yet: no store id, store or profile carried over.
        QVERIFY(!StoreService::storeID().hasValue());
        QVERIFY(!StoreService::store().hasValue());
        QVERIFY(!AuthService::userStream().hasValue());
        QVERIFY(!RolesService::employees().hasValue());
        // The clients start with their own interceptors only.
        QCOMPARE(AuthInterceptor::authClient().interceptors().size(), 1);
        QCOMPARE(MustSendInterSeptor::authMustSendClient().interceptors().size(), 2);

        // The same account and stored choice come back through the new context's own feeds.
        QTRY_COMPARE(StoreService::storeIDValue(), std::optional<QString>("s1"));
    }

    void endingTheContextEndsItsListeners() {
        testing::StoreServiceFixture fixture;
        QVERIFY(fixture.signInAs("owner"));
        testing::StreamRecorder<std::optional<Store>> stores(StoreService::store().stream());
        testing::StreamRecorder<std::optional<QString>> ids(StoreService::storeID().stream());
        testing::StreamRecorder<std::optional<User>> profiles(AuthService::userStream().stream());
        testing::StreamRecorder<QList<User>> staff(RolesService::employees().stream());
        // Each recorder must have received something first; otherwise its end would not prove that
        // a working stream was closed.
        QTRY_VERIFY(!stores.values().empty() && !ids.values().empty() && !profiles.values().empty() &&
                    !staff.values().empty());

        fixture.services.reset();
        QTRY_VERIFY(stores.done() && ids.done() && profiles.done() && staff.done());
        QVERIFY(!stores.isActive() && !ids.isActive() && !profiles.isActive() && !staff.isActive());

        // A change of the store afterwards reaches a listener of the database, not the ended ones.
        const auto storesSeen = stores.values().size();
        QStringList names;
        auto direct =
            fixture.backend->device()
                .database()
                .watch(QString("stores/s1"))
                .listen([&](const auto& snapshot) { names << snapshot.data->value("name").toString(); });
        // The first snapshot has to arrive before the write, or the list might begin with the new
        // name. When the second name arrives, the change has passed through the database, and the
        // recorders can be counted.
        QTRY_COMPARE(names, QStringList{"Feu Stop"});
        fixture.commitOutside({{engine::db::WriteKind::Merge, "stores/s1", {{"name", "Feu Stop Oran"}}}});
        QTRY_COMPARE(names, QStringList({"Feu Stop", "Feu Stop Oran"}));
        QCOMPARE(stores.values().size(), storesSeen);
        // The streams ended as finished, not with an error.
        QVERIFY(stores.errors().empty() && profiles.errors().empty());
    }

    void aWebCallUnderWayFailsWhenTheContextEnds() {
        // Declared before the services, so the server is still there when they end.
        FakeWebServer service;
        service.setAnswer("/slow", FakeAnswer::silent());
        auto services = std::make_unique<AppServices>();
        const WebServiceClient client(service.url());
        auto call = client.get("slow");
        // The call is under way once the server has its request; "/slow" is not answered, so the
        // call cannot finish by itself.
        QTRY_COMPARE(service.requestCount("/slow"), 1);

        services.reset();
        QString failure;
        try {
            // The task outlives its context and is awaited after it: it must end with an error,
            // not hang.
            testing::awaitTask(std::move(call));
        } catch (const WebServiceError& error) {
            failure = QString::fromUtf8(error.what());
        }
        QVERIFY2(failure.contains("cancelled"), qPrintable(failure));
    }
};

QTEST_MAIN(AppServicesTest)
#include "tst_app_services.moc"
