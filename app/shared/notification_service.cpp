/*
 * Takes a push message, publishes it on a stream, picks its wording and shows it by the first
 * means that works. showPushMessage() decides on the text, translating known order keys, and
 * show() tries the desktop service, then the tray, then the log. main() registers the response
 * handler with the desktop notifications, while liestToForground() handles the permission apart
 * from this; showing a message does not check its result.
 */
#include "shared/notification_service.h"

#include <QDebug>
#include <stdexcept>

#include "engine/error_guard.h"
#include "engine/plugins/tray_plugin.h"
#include "extensions/my_string.h"
#include "routing/routing_service.h"
#include "services/desktop_notifications.h"
#include "services/notification_type.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

const QStringList& NotificationService::_type() {
    static const QStringList keys{"NEW_ORDER", "ACCEPT_ORDER", "ORDER_DELIVERING", "REFUSED_ORDER"};
    return keys;
}

engine::ValueSubject<PushMessage>& NotificationService::messagesStream() {
    static engine::ValueSubject<PushMessage> messages;
    return messages;
}

QCoro::Task<> NotificationService::main() {
    // No messaging service delivers background messages here, and the window
    // handles the back action itself: the desktop notifications are all to set up.
    DesktopNotifications::instance().initialize(kAppName,
                                                &NotificationService::_onDidReceiveNotificationResponse);
    co_return;
}

QCoro::Task<> NotificationService::liestToForground() {
    if (permissionAnswered_) co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> asking = requestPermission();
        const bool granted = co_await std::move(asking);
        qDebug().noquote() << "Notification permission:" << (granted ? "authorized" : "denied");
        // A refusal counts as an answer too and is not asked again; an exception skips this line,
        // so the next call tries once more.
        permissionAnswered_ = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Not essential to the start: logged, and asked again next time.
    if (failure) FileLogger::log("Notification permission: " + engine::describeError(failure));
}

QCoro::Task<bool> NotificationService::requestPermission() {
    throw std::runtime_error("the host serves no messaging service");
    // Never reached, but co_return makes this function a coroutine: the exception is kept in the
    // task and thrown at the caller's co_await.
    co_return false;
}

void NotificationService::_onDidReceiveNotificationResponse(const NotificationResponse& response) {
    qDebug().noquote() << response.toIndentedJson();
}

QCoro::Task<> NotificationService::showPushMessage(PushMessage message) {
    // Published before the check below, so listeners also get messages that show no notification.
    messagesStream().add(message);
    if (!message.notification || !message.notification->hasMobileDetails) co_return;
    // Refers into `message`, which was taken by value and so lives in the coroutine until it ends.
    const PushNotification& notification = *message.notification;
    QString title = notification.title.value_or(QString());
    QString body = notification.body.value_or(QString());

    const QString key = notification.bodyLocKey.value_or(QString());
    // Unknown keys, or a missing router, leave the title and body as sent, with empty text for
    // absent ones.
    if (_type().contains(key) && RoutingService::router()) {
        // For NEW_ORDER the translation key is "NEW_ORDER_" followed by the string of the title
        // type; the body is looked up the same way with its own type.
        title = MyString::tr(key + '_' + NotificationType(NotificationType::Title).string());
        Translator::Params params;
        // Arguments are named by position: the first is "0", the second "1". Changing their order
        // changes which value each name carries.
        for (qsizetype i = 0; i < notification.bodyLocArgs.size(); ++i)
            params.insert(QString::number(i), notification.bodyLocArgs[i]);
        body = MyString::tr(key + '_' + NotificationType(NotificationType::Body).string(), params)
                   .replace(QStringLiteral("DZD"), MyString::tr(QStringLiteral("DZD")));
    }
    QCoro::Task<> showing = show(title, body);
    co_await std::move(showing);
}

QCoro::Task<> NotificationService::show(QString title, QString body) {
    QCoro::Task<std::optional<uint>> notifying = DesktopNotifications::instance().show(title, body);
    const std::optional<uint> id = co_await std::move(notifying);
    // An id means the desktop service took the notification; showing it in the tray as well would
    // double it.
    if (id) co_return;
    if (engine::TrayPlugin* tray = PlatformPlugins::tray(); tray && tray->isAvailable()) {
        tray->showMessage(title, body);
        co_return;
    }
    // The last resort keeps title and body in the log, so the message is not lost without a trace.
    FileLogger::log(QStringLiteral("Notification not shown (no notification service, no tray): %1 - %2")
                        .arg(title, body));
}
