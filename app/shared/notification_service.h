#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include "engine/async/value_subject.h"
#include "services/notification_response.h"
#include "services/push_message.h"

// Push messages of the back end's messaging service shown as desktop
// notifications, the order notifications in the user's language. The host
// serves no messaging service, so no message arrives on its own; the desktop
// notifications are set up and ready.
class NotificationService {
public:
    static constexpr const char* kAppName = "Tavok Quilm";

    // The notification keys that are translated, in order.
    static const QStringList& _type();
    // Every handled push message; nothing reads it.
    static engine::ValueSubject<PushMessage>& messagesStream();

    // Sets up the desktop notifications, with the user's responses going to
    // _onDidReceiveNotificationResponse. Once, at start.
    static QCoro::Task<> main();
    // Asks the messaging service for permission to show notifications, until
    // it has answered once. The host serves none: the failure is logged and
    // asked again next time.
    static QCoro::Task<> liestToForground();
    static bool permissionAnswered() { return permissionAnswered_; }

    // Prints the response as indented JSON.
    static void _onDidReceiveNotificationResponse(const NotificationResponse& response);

    // Shows a push message: an order notification translated with the
    // interface's translations while the app's navigator exists, any other as sent.
    static QCoro::Task<> showPushMessage(PushMessage message);

private:
    // The messaging service's answer to the permission request.
    static QCoro::Task<bool> requestPermission();
    // Through the desktop's notification service, else the tray, else the log.
    static QCoro::Task<> show(QString title, QString body);

    static inline bool permissionAnswered_ = false;
};
