#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The notification part of a push message, as the messaging service sends it.
struct PushNotification {
    std::optional<QString> title;
    std::optional<QString> body;
    // A translation key for the body, and the values of its placeholders in order.
    std::optional<QString> bodyLocKey;
    QStringList bodyLocArgs;
    // Carries the details of the mobile platforms: the form in which the back
    // end sends order notifications.
    bool hasMobileDetails = false;
};

// A message of the back end's messaging service.
struct PushMessage {
    QString messageId;
    std::optional<PushNotification> notification;
};
