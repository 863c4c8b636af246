/*
 * Drives incoming links end to end: a second single-instance object passes a link to the listening
 * one, whose signal feeds the deep-links plugin, and the tests then look at the router, the
 * signed-in account or the stored documents. A test that hands over a link first sets up its
 * account, then calls run(), open() and handOver() in that order, because each step uses objects
 * the one before has made. The fixture with its back end is shared by all tests, while plugin,
 * instance, window and spy are built per test and taken down in cleanup(). Where a link must not
 * move the router, the recorded locations and failed navigations have to stay empty.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "host/single_instance.h"
#include "pages/auth/reset_password_page.h"
#include "pages/orders/order_page.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/deep_links/deep_links_plugin_impl.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/routing_service.h"
#include "services/dynamic_link_service.h"
#include "services/update/new_version.h"
#include "tests/support/outbox.h"
#include "utils/app_settings.h"
#include "utils/platform_plugins.h"

using namespace testing;

// Links reaching the running app as a later start of the program hands them
// over, handled over the app's router, guards and services on a temporary back end.
class DynamicLinkServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtimeDir;
    std::unique_ptr<RoutingFixture> fixture;
    // The connection made in run() holds this plugin as a raw pointer, so it has to outlive
    // running.
    std::unique_ptr<plugins::DeepLinksPluginImpl> links;
    std::unique_ptr<host::SingleInstance> running;
    std::unique_ptr<QWidget> window;
    // Every location the router showed after the app was opened, and the navigations that failed.
    QStringList shownLocations;
    std::unique_ptr<QSignalSpy> failedNavigations;

    static QString webLink(const QString& path) { return "https://" + AppSettings::webDomain() + path; }
    static QString location() { return RoutingService::router()->currentLocation().toString(); }
    // Flattens two levels of optional: a stream that has no value yet and a stream that says
    // nobody is signed in both come out as nullopt.
    static std::optional<engine::SignInAccount> signedInAccount() {
        return AuthService::firebaseUserStream().value().value_or(std::nullopt);
    }
    // Both ends use this one name: run() listens on it and handOver() sends to it. It lies in the
    // temporary directory of this test run.
    QString serverName() const { return runtimeDir.filePath("tavok-links"); }
    plugins::SignInBridge& bridge() { return fixture->backend->device().signIn(); }

    // The running program: its deep-links plugin, with the start link, beside
    // the back end's bridges, fed by the hand-overs of later starts.
    bool run(std::optional<QString> startLink = std::nullopt) {
        links = std::make_unique<plugins::DeepLinksPluginImpl>(startLink);
        Device& device = fixture->backend->device();
        // The list is positional: the nulls fill the places of plugins these tests run without, so
        // a change in the order of the installed fields has to be followed here.
        PlatformPlugins::install(
            {links.get(), nullptr, &device.database(), nullptr, &device.signIn(), nullptr, &device.files()});
        running = std::make_unique<host::SingleInstance>(serverName());
        // running is also the context object, so the connection ends with it and the lambda cannot
        // reach the plugin afterwards.
        connect(running.get(), &host::SingleInstance::handOverReceived, running.get(),
                [plugin = links.get()](const QString& link) { plugin->handOver(link); });
        return running->listen();
    }

    // The app's router at the location, shown once it settled, with the app handling its links.
    bool open(const QString& start) {
        window = showAppRouter(window, start);
        GoRouter& router = *RoutingService::router();
        // Waits for exactly this location. If a guard sends the router elsewhere, open() gives
        // false after 5 seconds, so the start has to be a place where the current account may
        // stay.
        if (!QTest::qWaitFor([&] { return location() == start; }, 5000)) return false;
        awaitTask(DynamicLinkService::handleDynamicLink());
        // Recording begins only once the start location has settled, which is why a link that
        // moves nothing leaves the list empty. The window is the context object, so recording ends
        // when cleanup() destroys it.
        connect(&router, &GoRouter::configurationChanged, window.get(),
                [this] { shownLocations << location(); });
        failedNavigations = std::make_unique<QSignalSpy>(&router, &GoRouter::navigationFailed);
        return true;
    }

    // A later start of the program with the link; true once the running one received it.
    bool handOver(const QString& link) {
        // The spy stands before the hand-over, so a signal that comes while the later start is
        // still sending is counted too.
        QSignalSpy received(running.get(), &host::SingleInstance::handOverReceived);
        host::SingleInstance later(serverName());
        // Both halves have to hold: the sender reports success, and the running instance emits its
        // signal within 5 seconds.
        return later.handOver(link) && QTest::qWaitFor([&] { return received.size() == 1; }, 5000);
    }

    // Lets what a link set going run its course: the guards and the back end answer well within it.
    static void settle() { QTest::qWait(500); }

    // The request page on screen.
    OrderPage* shownOrder() const {
        // A page can exist while it is hidden beneath another, so finding one is not enough. Null
        // while none is visible lets QTRY_VERIFY poll until the page shows.
        for (auto* order : window->findChildren<OrderPage*>())
            if (order->isVisible()) return order;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(runtimeDir.isValid());
        fixture = std::make_unique<RoutingFixture>();
    }
    void cleanupTestCase() {
        // Has to come before the fixture goes, since cleanup() reaches the device through it.
        // Running it once more after the last test does no harm to the pointers, as resetting an
        // empty one does nothing.
        cleanup();
        fixture.reset();
    }
    void cleanup() {
        // Users go before what they use: the spy and the window before the routing service is
        // reset, and running before links, whose pointer its connection holds.
        failedNavigations.reset();
        window.reset();
        RoutingService::reset();
        AppServices::current().laterLinks().cancel();
        // Comes before links is reset, because run() put that plugin's raw pointer into the
        // platform plugins.
        fixture->backend->device().install();
        running.reset();
        links.reset();
        // The test object lives through all tests, so entries left here would break the next
        // comparison with an empty list.
        shownLocations.clear();
    }

    // The account is a new one of its own, signed in here; the mail goes to
    // its address, or to the new one it moves to.
    void anAccountMailsLinkTakesEffect_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("movingTo");
        QTest::addColumn<QString>("mode");
        QTest::newRow("verification") << "fresh@feu-stop.dz"
                                      << ""
                                      << "verifyEmail";
        QTest::newRow("address change") << "before@feu-stop.dz"
                                        << "after@feu-stop.dz"
                                        << "verifyAndChangeEmail";
    }
    void anAccountMailsLinkTakesEffect() {
        QFETCH(QString, email);
        QFETCH(QString, movingTo);
        QFETCH(QString, mode);
        const QString mailedTo = movingTo.isEmpty() ? email : movingTo;
        fixture->backend->device().signUp(email);
        // Waits for this very address, not for just any account: the stream may still hold an
        // earlier one.
        QTRY_VERIFY(signedInAccount() && signedInAccount()->email == email);
        if (movingTo.isEmpty())
            awaitTask(AuthService::sendEmailVerification());
        else
            awaitTask(bridge().verifyBeforeUpdateEmail(movingTo, AuthService::_emailVerificationSettings()));
        // Also protects first() on the next line, which needs a list that is not empty.
        QTRY_COMPARE(mailsTo(fixture->backend->folder(), mailedTo).size(), 1);
        const QUrl link = mailsTo(fixture->backend->folder(), mailedTo).first().link;
        QCOMPARE(QUrlQuery(link).queryItemValue("mode"), mode);
        QVERIFY(run());
        QVERIFY(open("/settings/help"));
        // Pins the state before the link; without it the wait below would also pass for an account
        // that was verified from the start.
        QVERIFY(!signedInAccount()->emailVerified);

        QVERIFY(handOver(link.toString(QUrl::FullyEncoded)));
        QTRY_VERIFY(signedInAccount()->emailVerified);
        // In the address change row this is the new address, so the link has to both verify the
        // account and move it.
        QCOMPARE(signedInAccount()->email, mailedTo);
        // The link's path names no page: the router was never sent there.
        QCOMPARE(shownLocations, QStringList());
        QCOMPARE(failedNavigations->size(), 0);
        fixture->backend->device().signOut();
    }

    void aResetMailsLinkOpensTheResetPageWithItsCode() {
        QVERIFY(fixture->enter("", ""));
        awaitTask(AuthService::sendPasswordResetEmail(fixture->emails.value("manager")));
        QTRY_COMPARE(mailsTo(fixture->backend->folder(), fixture->emails.value("manager")).size(), 1);
        const QUrl link = mailsTo(fixture->backend->folder(), fixture->emails.value("manager")).first().link;
        // Decoded here because the router's query and the page's oobCode() are compared with it in
        // decoded form.
        const QString code = QUrlQuery(link).queryItemValue("oobCode", QUrl::FullyDecoded);
        QCOMPARE(QUrlQuery(link).queryItemValue("mode"), "resetPassword");
        QVERIFY(!code.isEmpty());
        QVERIFY(run());
        QVERIFY(open("/signIn"));

        QVERIFY(handOver(link.toString(QUrl::FullyEncoded)));
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), "/signIn/resetPassword");
        const auto query =
            QUrlQuery(RoutingService::router()->currentLocation()).queryItems(QUrl::FullyDecoded);
        // The whole query is compared, so the mail link's other items, such as mode, must not be
        // carried along.
        QCOMPARE(query, (QList<std::pair<QString, QString>>{{"oobCode", code}}));
        const auto resetPage = [this]() -> ResetPasswordPage* {
            for (auto* page : window->findChildren<ResetPasswordPage*>())
                if (page->isVisible()) return page;
            return nullptr;
        };
        QTRY_VERIFY(resetPage());
        QCOMPARE(resetPage()->oobCode(), code);
        // And it stays there: the mail link's own path is not opened after it.
        settle();
        QCOMPARE(RoutingService::router()->currentLocation().path(), "/signIn/resetPassword");
        QCOMPARE(failedNavigations->size(), 0);
    }

    void craftedLinksChangeNothing_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("link");
        QTest::newRow("verification with a made-up code")
            << "owner"
            << "tavok://auth/action?mode=verifyEmail&oobCode=made-up-code";
        QTest::newRow("another host") << "owner"
                                      << "https://evil.example/orders/x";
        // The real domain is only the beginning of this host, so the row fails if hosts are
        // matched by prefix or by containment instead of as a whole.
        QTest::newRow("a host that only contains the web domain")
            << "owner"
            << "https://" + AppSettings::webDomain() + ".evil.example/orders/x";
        QTest::newRow("reset without its code") << ""
                                                << "tavok://auth/action?mode=resetPassword&lang=en";
        // Mode and code are both present, so the host is all that can turn this link down.
        QTest::newRow("another host's reset link")
            << ""
            << "https://evil.example/auth/action?mode=resetPassword&oobCode=planted";
    }
    void craftedLinksChangeNothing() {
        QFETCH(QString, who);
        QFETCH(QString, link);
        QVERIFY(fixture->enter(who, who.isEmpty() ? "" : "s1"));
        QVERIFY(run());
        // The start follows the account: with nobody entered the router rests at the sign-in page,
        // otherwise at the home page.
        QVERIFY(open(who.isEmpty() ? "/signIn" : "/"));

        QVERIFY(handOver(link));
        // That nothing happens cannot be polled for, so the test waits a fixed time before it
        // looks.
        settle();
        QCOMPARE(shownLocations, QStringList());
        QCOMPARE(failedNavigations->size(), 0);
        if (!who.isEmpty()) {
            awaitTask(bridge().reload());
            QVERIFY(!bridge().currentAccount()->emailVerified);
        }
    }

    void aRequestLinkOpensTheRequestWithItsQuery() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(run());
        QVERIFY(open("/"));

        QVERIFY(handOver(webLink("/ar/orders/abc?status=done&tag=a&tag=b#items")));
        // The domain and the language prefix "/ar" fall away, while both tag values, their order
        // and the fragment stay.
        QTRY_COMPARE(location(), "/orders/abc?status=done&tag=a&tag=b#items");
        QCOMPARE(RoutingService::currentPage(), PageName::order);
        const RouterState state = RoutingService::currentRoute()->state;
        QCOMPARE(state.pathParameters, (QMap<QString, QString>{{"orderId", "abc"}}));
        QCOMPARE(state.queryParameter("status"), "done");
        QTRY_VERIFY(shownOrder());
    }

    // The listing link names no page of the app: its invitation is recorded where the member is.
    void anInvitationLinkRecordsItsInvitationWithoutMoving() {
        QVERIFY(fixture->enter("owner", "s1"));
        // The owner makes the invitation and the admin, entered next, follows it, so the record
        // has to land in the follower's document and not in the maker's.
        const QUrl invite =
            awaitTask(DynamicLinkService::generateStoreInvite(Role::employee, Store{.id = "s2"}));
        QVERIFY(fixture->enter("admin", "s1"));
        QVERIFY(run());
        QVERIFY(open("/"));

        QVERIFY(handOver(invite.toString(QUrl::FullyEncoded)));
        // Gives an empty string while the document or its "s2" entry is missing, so the comparison
        // below can poll until the role appears.
        const auto invitation = [&] {
            const auto admin = fixture->storedDocument("users/" + fixture->uids.value("admin"));
            return admin ? admin->value("invites").toMap().value("s2").toString() : QString();
        };
        QTRY_COMPARE(invitation(), "employee");
        settle();
        QCOMPARE(shownLocations, QStringList());
        QCOMPARE(failedNavigations->size(), 0);
    }

    void theStartLinkLeadsOnceThenTheLastLocation_data() {
        QTest::addColumn<QString>("startLink");
        QTest::addColumn<QString>("first");
        QTest::newRow("a page of the web site") << webLink("/fr/clients?filter=a") << "/clients?filter=a";
        QTest::newRow("another host's link") << "https://evil.example/orders/x"
                                             << "/storage";
        QTest::newRow("a verification mail's link") << "tavok://auth/action?mode=verifyEmail&oobCode=abc"
                                                    << "/storage";
        QTest::newRow("the listing link")
            << awaitTask(NewVersion::googlePlayStoreLink()).toString() << "/storage";
    }
    void theStartLinkLeadsOnceThenTheLastLocation() {
        QFETCH(QString, startLink);
        QFETCH(QString, first);
        // No window is opened in this test: initRoute() is asked directly where the app would
        // start.
        RoutingService::reset();
        QVERIFY(run(startLink));
        // The remembered location differs from the page in the first row, so the result tells
        // whether the link or the memory answered.
        RoutingService::oldRoute().add("/storage");
        QCOMPARE(awaitTask(RoutingService::initRoute()), first);
        // The link is used up by the first call: the first row gives "/clients?filter=a" once and
        // "/storage" from then on.
        QCOMPARE(awaitTask(RoutingService::initRoute()), "/storage");
    }
};

QTEST_MAIN(DynamicLinkServiceTest)
#include "tst_dynamic_link_service.moc"
