/*
 * Sends push messages through NotificationService and checks what reaches a notification server
 * played by this test on a private D-Bus. The program and the server use separate connections, so
 * calls and signals really cross the bus. A message handler collects the debug output, since
 * tapped notifications, unserved messages and failed permission requests show only there. Bus,
 * router and server live for the whole run; init clears the lines and cleanup restores language,
 * router and service name.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "../routing/routing_fixture.h"
#include "routing/routing_service.h"
#include "services/desktop_notifications.h"
#include "shared/notification_service.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "tests/support/private_bus.h"

using namespace testing;

namespace {

constexpr auto kServerName = "org.freedesktop.Notifications";
constexpr auto kServerPath = "/org/freedesktop/Notifications";

// Every debug line the program writes.
QStringList& debugLines() {
    static QStringList lines;
    return lines;
}

// Kept in a static because a message handler is a plain function and cannot carry state of its
// own.
QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Passes each message on after noting it, so the test's normal output is not lost.
void captureDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg) debugLines() << text;
    if (previousHandler()) previousHandler()(type, context, text);
}

// The debug lines that are JSON objects.
QStringList jsonLines() {
    // Goes by the first character alone and does not parse the line.
    QStringList json;
    for (const QString& line : debugLines())
        if (line.startsWith('{')) json << line;
    return json;
}

// The "Sent" texts differ from every translated one, so a test can tell whether the service used
// its own wording for the key or fell back to what was sent.
PushMessage orderMessage(const QString& id, const QString& key, const QStringList& args,
                         bool mobileDetails = true) {
    PushNotification notification;
    notification.title = "Sent title";
    notification.body = "Sent body of 100 DZD";
    notification.bodyLocKey = key;
    notification.bodyLocArgs = args;
    notification.hasMobileDetails = mobileDetails;
    return {id, notification};
}

}  // namespace

// Stands in for the desktop's notification service.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString appName, summary, body;
        QStringList actions;
    };
    QList<Shown> shown;

public slots:
    // Qt derives the D-Bus signature from the parameter types, so the unused ones must stay, in
    // this order, for the service's call to find this slot.
    uint Notify(const QString& appName, uint /*replacesId*/, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& /*hints*/,
                int /*timeout*/) {
        shown.append({appName, summary, body, actions});
        // The id sent back to the caller. It is counted after the append, so the first
        // notification gets 101.
        return 100 + shown.size();
    }
};

class NotificationServiceTest : public QObject {
    Q_OBJECT

    LanguageSwitch languages_;
    std::unique_ptr<RoutingFixture> fixture_;
    PrivateBus bus_;
    QString address_;
    NotificationServer server_;

    // Looks up by name the connection opened in initTestCase. It does not open a new one.
    QDBusConnection serverBus() const { return QDBusConnection(QStringLiteral("tavok-test-server")); }

    // Shows the message and waits until the service saw it.
    NotificationServer::Shown showAndWait(const PushMessage& message) {
        const qsizetype before = server_.shown.size();
        awaitTask(NotificationService::showPushMessage(message));
        // Exactly one new notification is accepted. Otherwise an empty Shown comes back and the
        // caller's comparisons fail.
        if (server_.shown.size() != before + 1) return {};
        return server_.shown.last();
    }

private slots:
    // Without the daemon the skip applies to all tests of the class, as it happens in
    // initTestCase.
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        address_ = bus_.start(daemon);
        QVERIFY2(!address_.isEmpty(), "the private bus did not start");
        QDBusConnection app = QDBusConnection::connectToBus(address_, QStringLiteral("tavok-test-app"));
        QDBusConnection server = QDBusConnection::connectToBus(address_, QStringLiteral("tavok-test-server"));
        QVERIFY(app.isConnected() && server.isConnected());
        // The object is exported before the name is claimed, so whoever finds the name also finds
        // an object that answers.
        QVERIFY(server.registerObject(kServerPath, &server_, QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(kServerName));
        // Must come before NotificationService::main(), so that the service starts out on the
        // private bus.
        DesktopNotifications::instance().useBus(app);

        previousHandler() = qInstallMessageHandler(captureDebugLines);
        fixture_ = std::make_unique<RoutingFixture>();
        RoutingService::createRoute("/signIn");
        awaitTask(NotificationService::main());
    }
    void cleanupTestCase() {
        RoutingService::reset();
        fixture_.reset();
        qInstallMessageHandler(previousHandler());
    }
    void init() { debugLines().clear(); }
    // The reset of the router and the freed service name are undone here and not in the tests that
    // cause them, so a test that fails halfway does not spoil the next one.
    void cleanup() {
        languages_.use("en");
        RoutingService::createRoute("/signIn");
        if (!serverBus().interface()->isServiceRegistered(kServerName))
            serverBus().registerService(kServerName);
    }

    // The first three rows put the arguments A-12 and 2500 into the translated sentence. The last
    // two keep the sent title and body, one for a key that is no order event, the other because
    // there is no router.
    void showsOrderNotificationsInTheUsersLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("accepted, Arabic") << "ar"
                                          << "ACCEPT_ORDER" << true << "تم قبول الطلب"
                                          << "تم قبول طلبك A-12 بقيمة 2500 دج.";
        QTest::newRow("refused, French") << "fr"
                                         << "REFUSED_ORDER" << true << "Commande refusée"
                                         << "Votre commande A-12 de 2500 DA a été refusée.";
        QTest::newRow("new, English") << "en"
                                      << "NEW_ORDER" << true << "New order"
                                      << "A new order A-12 of 2500 DZD is waiting for you.";
        QTest::newRow("another key") << "ar"
                                     << "PROMOTION" << true << "Sent title"
                                     << "Sent body of 100 DZD";
        QTest::newRow("no navigator") << "ar"
                                      << "ACCEPT_ORDER" << false << "Sent title"
                                      << "Sent body of 100 DZD";
    }
    void showsOrderNotificationsInTheUsersLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(bool, navigator);
        QFETCH(QString, title);
        QFETCH(QString, body);
        languages_.use(language);
        // Without a router there is no navigator, and the service must still show the message,
        // with the sent texts.
        if (!navigator) RoutingService::reset();

        const auto shown = showAndWait(orderMessage("m-" + key, key, {"A-12", "2500"}));
        QCOMPARE(shown.appName, QString("Tavok Quilm"));
        QCOMPARE(shown.summary, title);
        QCOMPARE(shown.body, body);
        QCOMPARE(NotificationService::messagesStream().value()->messageId, "m-" + key);
    }

    // One message has a notification without mobile details, the other has no notification at all.
    // Both pass through the service, the later one ends up as the stream's value, and the server's
    // count stays as it was.
    void messagesWithoutAnOrderNotificationAreOnlyKept() {
        const qsizetype before = server_.shown.size();
        awaitTask(NotificationService::showPushMessage(orderMessage("plain", "ACCEPT_ORDER", {}, false)));
        awaitTask(NotificationService::showPushMessage(PushMessage{"silent", std::nullopt}));
        QCOMPARE(NotificationService::messagesStream().value()->messageId, QString("silent"));
        QCOMPARE(server_.shown.size(), before);
    }

    // Only this program's notifications answer, each printed as indented JSON.
    void tappingANotificationPrintsTheResponse() {
        showAndWait(orderMessage("tapped", "NEW_ORDER", {"A-12", "2500"}));
        // Rebuilds the id the server has just given out. The list grows over all tests, so the
        // number depends on how many ran before.
        const uint id = 100 + server_.shown.size();
        const auto invoke = [this](uint notification, const QString& action) {
            QDBusMessage signal =
                QDBusMessage::createSignal(kServerPath, "org.freedesktop.Notifications", "ActionInvoked");
            signal << notification << action;
            QVERIFY(serverBus().send(signal));
        };
        // An id the program never received. The final comparison expects exactly two JSON lines,
        // so an answer to this one would fail it.
        invoke(9999, "default");
        // The action "default" is a tap on the notification itself and prints a null actionId. The
        // action "open" below is printed by its name.
        invoke(id, "default");
        invoke(id, "open");
        const QString tapped =
            QStringLiteral(
                "{\n \"id\": %1,\n \"input\": null,\n \"payload\": null,\n \"actionId\": null,\n"
                " \"notificationResponseType\": \"selectedNotification\"\n}")
                .arg(id);
        const QString action =
            QStringLiteral(
                "{\n \"id\": %1,\n \"input\": null,\n \"payload\": null,\n \"actionId\": \"open\",\n"
                " \"notificationResponseType\": \"selectedNotificationAction\"\n}")
                .arg(id);
        QTRY_COMPARE(jsonLines(), QStringList({tapped, action}));
    }

    void withoutANotificationServiceTheMessageIsLogged() {
        // Only the name goes; the bus and the connections stay up. The call then finds no
        // receiver, as on a desktop without a notification service.
        QVERIFY(serverBus().unregisterService(kServerName));
        const qsizetype before = server_.shown.size();
        languages_.use("ar");
        awaitTask(NotificationService::showPushMessage(
            orderMessage("unserved", "ORDER_DELIVERING", {"B-7", "900"})));
        QCOMPARE(server_.shown.size(), before);
        // The logged line must hold the Arabic title and body, so the translation happens even
        // when nothing can be shown.
        QVERIFY2(std::any_of(debugLines().cbegin(), debugLines().cend(),
                             [](const QString& line) {
                                 return line.contains("الطلب في الطريق") &&
                                        line.contains("طلبك B-7 بقيمة 900 دج");
                             }),
                 qPrintable(debugLines().join('\n')));
    }

    // The host serves no messaging service: each request fails, is logged
    // and is made again at the next call.
    void aFailedPermissionRequestIsLoggedAndAskedAgain() {
        // The lines were cleared before the test, so the count must be 1 after the first call and
        // 2 after the second. A service that remembered the failure as an answer would stay at 1.
        for (int call = 1; call <= 2; ++call) {
            awaitTask(NotificationService::liestToForground());
            QVERIFY(!NotificationService::permissionAnswered());
            QCOMPARE(
                std::count_if(debugLines().cbegin(), debugLines().cend(),
                              [](const QString& line) { return line.contains("Notification permission:"); }),
                call);
        }
    }
};

QTEST_MAIN(NotificationServiceTest)
#include "tst_notification_service.moc"
