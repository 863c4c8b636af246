/*
 * Writes a notification response as JSON text by hand, so that the keys keep a fixed order. Each
 * value is first made into finished JSON, then the lines are joined.
 */
#include "services/notification_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <utility>

namespace {

QString notificationResponseJsonText(const std::optional<QString>& text) {
    // An absent text becomes a bare null, while an empty one becomes a pair of quotes, so the two
    // stay apart.
    if (!text) return QStringLiteral("null");
    // The array's compact form escapes the text as JSON wants: strip the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact);
    // The text hi gives ["hi"], six bytes; the four from index 1 are "hi" with its quotes.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

QString NotificationResponse::toIndentedJson() const {
    const QString type = notificationResponseType == Type::selectedNotification
                             ? QStringLiteral("selectedNotification")
                             : QStringLiteral("selectedNotificationAction");
    // QJsonDocument sorts the keys; this order is the one printed.
    const QList<std::pair<QString, QString>> fields{
        {"id", id ? QString::number(*id) : QStringLiteral("null")},
        {"input", notificationResponseJsonText(input)},
        {"payload", notificationResponseJsonText(payload)},
        {"actionId", notificationResponseJsonText(actionId)},
        {"notificationResponseType", notificationResponseJsonText(type)},
    };
    QStringList lines;
    // Both values go into one arg call, so a %1 inside a payload is not taken for a placeholder.
    for (const auto& [key, value] : fields) lines << QStringLiteral(" \"%1\": %2").arg(key, value);
    return "{\n" + lines.join(",\n") + "\n}";
}
