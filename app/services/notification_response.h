#pragma once

#include <QString>
#include <optional>

// What the user did with a shown notification.
struct NotificationResponse {
    enum class Type { selectedNotification, selectedNotificationAction };

    std::optional<int> id;
    std::optional<QString> input;
    std::optional<QString> payload;
    std::optional<QString> actionId;
    Type notificationResponseType = Type::selectedNotification;

    // JSON indented by one blank, the keys in the order above.
    QString toIndentedJson() const;
};
