/*
 * Turns a notification part into text; whatever is not Title reads as body.
 */
#include "services/notification_type.h"

QString NotificationType::string() const {
    return value_ == Title ? QStringLiteral("title") : QStringLiteral("body");
}
