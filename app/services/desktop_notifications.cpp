/*
 * Posts notifications over D-Bus and passes the user's clicks on them back to the program. show()
 * sends the request and keeps the id from the reply, and onActionInvoked() later checks each
 * signal against those ids before it calls the handler given to initialize(). The bus, the
 * listening flag and the set of ids belong together, so useBus() changes all three at once.
 */
#include "services/desktop_notifications.h"

#include <qcoro/qcorodbuspendingcall.h>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace {

constexpr auto kNotificationsService = "org.freedesktop.Notifications";
constexpr auto kNotificationsPath = "/org/freedesktop/Notifications";
constexpr auto kNotificationsInterface = "org.freedesktop.Notifications";
// The action the service invokes when the notification itself is clicked.
constexpr auto kNotificationsDefaultAction = "default";

}  // namespace

DesktopNotifications::DesktopNotifications() : bus_(QDBusConnection::sessionBus()) {}

DesktopNotifications& DesktopNotifications::instance() {
    static DesktopNotifications notifications;
    return notifications;
}

void DesktopNotifications::useBus(const QDBusConnection& bus) {
    // The slot has to be taken off the old bus while bus_ still refers to it; after the assignment
    // below the old subscription could no longer be reached from here.
    if (listening_)
        bus_.disconnect(kNotificationsService, kNotificationsPath, kNotificationsInterface, "ActionInvoked",
                        this, SLOT(onActionInvoked(uint, QString)));
    listening_ = false;
    bus_ = bus;
    // Ids were given out by the service on the old bus. Kept, the same number on the new bus could
    // stand for another program's notification.
    shownIds_.clear();
    // Without a handler nothing has to be heard yet; initialize() subscribes later, on whichever
    // bus is set by then.
    if (onResponse_) listen();
}

void DesktopNotifications::initialize(const QString& appName, ResponseHandler onResponse) {
    appName_ = appName;
    onResponse_ = std::move(onResponse);
    listen();
}

void DesktopNotifications::listen() {
    // With no bus the flag stays false, so a later call can still subscribe.
    if (listening_ || !bus_.isConnected()) return;
    listening_ = bus_.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                              "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
}

QCoro::Task<std::optional<uint>> DesktopNotifications::show(const QString& title, const QString& body) {
    if (!bus_.isConnected()) co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                       kNotificationsInterface, "Notify");
    // The casts matter: D-Bus builds the call's signature from the C++ types. The 0 asks for a new
    // notification instead of replacing one, and -1 leaves the display time to the service.
    call << appName_ << uint(0) << QString() << title << body
         << QStringList{kNotificationsDefaultAction, QString()} << QVariantMap() << int(-1);
    // Asynchronous: the service may live in this very process (tests) or be
    // started by the bus on this first call.
    QDBusPendingCall pending = bus_.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
    const uint id = reply.arguments().constFirst().toUInt();
    shownIds_.insert(id);
    co_return id;
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey) {
    // The signal reaches every listener on the bus: other programs' notifications are not ours.
    if (!shownIds_.contains(id) || !onResponse_) return;
    NotificationResponse response;
    response.id = int(id);
    // A click on the notification itself leaves the response's defaults in place; another key,
    // such as "reply", is passed on as the action id and changes the response type.
    if (actionKey != QLatin1String(kNotificationsDefaultAction)) {
        response.actionId = actionKey;
        response.notificationResponseType = NotificationResponse::Type::selectedNotificationAction;
    }
    onResponse_(response);
}
