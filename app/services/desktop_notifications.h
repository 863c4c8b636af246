#pragma once

#include <qcoro/qcorotask.h>
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

#include "services/notification_response.h"

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus: shows notifications and reports what the user did with the
// ones this program showed.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    using ResponseHandler = std::function<void(const NotificationResponse&)>;

    static DesktopNotifications& instance();

    // Another bus than the session bus (tests run a private one).
    void useBus(const QDBusConnection& bus);
    // Names the program in its notifications and listens for the user's responses.
    void initialize(const QString& appName, ResponseHandler onResponse);
    // The service's id of the shown notification; nothing when no service
    // answered (none on the bus, or no bus at all).
    QCoro::Task<std::optional<uint>> show(const QString& title, const QString& body);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);

private:
    DesktopNotifications();
    void listen();

    QDBusConnection bus_;
    bool listening_ = false;
    QString appName_;
    ResponseHandler onResponse_;
    QSet<uint> shownIds_;
};
