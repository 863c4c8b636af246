#include "backend/sms_reminder.h"

#include "engine/values/timestamp.h"

namespace backend {

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

QString isoKey(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

}  // namespace

SmsReminder::SmsReminder(QVariantMap request, const QVariantMap& store, QDateTime now)
    : request_(std::move(request)),
      storeName_(store.value(QStringLiteral("name")).toString()),
      now_(std::move(now)) {}

QString SmsReminder::phoneNumber() const {
    const QVariant phone = request_.value(QStringLiteral("phoneNumber"));
    return phone.typeId() == QMetaType::QString ? phone.toString().trimmed() : QString();
}

QString SmsReminder::text() const {
    const QString date = expirationDate().toLocalTime().toString(QStringLiteral("dd-MM-yyyy"));
    const QString from = storeName_.isEmpty() ? QString() : storeName_ + QStringLiteral(": ");
    return from +
           QStringLiteral("your fire extinguisher expires on %1. Contact us to have it recharged.").arg(date);
}

QString SmsReminder::provider() const {
    QString digits;
    for (const QChar c : phoneNumber())
        if (c.isDigit()) digits += c;
    // International (+213 / 00213) or national (0) form of a mobile number.
    QString national;
    if (digits.startsWith(QLatin1String("00213")))
        national = digits.mid(5);
    else if (digits.startsWith(QLatin1String("213")))
        national = digits.mid(3);
    else if (digits.startsWith(QLatin1Char('0')))
        national = digits.mid(1);
    if (national.size() == 9) {
        if (national.startsWith(QLatin1Char('5'))) return QStringLiteral("ooredoo");
        if (national.startsWith(QLatin1Char('6'))) return QStringLiteral("mobilis");
        if (national.startsWith(QLatin1Char('7'))) return QStringLiteral("djezzy");
    }
    return QStringLiteral("mobilis");
}

QString SmsReminder::stage() const {
    // The stage windows of the app's expiry status: 3, 7 and 14 days ahead.
    const qint64 left = now_.msecsTo(expirationDate());
    if (left < 3 * kDayMs) return QStringLiteral("expired");
    if (left < 7 * kDayMs) return QStringLiteral("critical");
    if (left < 14 * kDayMs) return QStringLiteral("warning");
    return {};
}

QVariantMap SmsReminder::record(const QDateTime& sentAt, const QVariant& storedSms) const {
    // Anything but a map under "sms" is replaced by the merge.
    QVariantMap sent = storedSms.toMap();
    // Keys are unique: a second reminder within the same millisecond moves on by one.
    QDateTime time = sentAt;
    while (sent.contains(isoKey(time))) time = time.addMSecs(1);
    const QString key = isoKey(time);
    sent.insert(key, provider());

    QVariantMap data{{QStringLiteral("sms"), QVariantMap{{key, provider()}}},
                     {QStringLiteral("smsSent"), qlonglong(sent.size())}};
    if (const QString flag = stage(); !flag.isEmpty()) data.insert(flag, true);
    return data;
}

// As the app reads it: a timestamp, or ISO-8601 text (local time without a
// zone); anything else, or nothing, counts as now.
QDateTime SmsReminder::expirationDate() const {
    const QVariant stored = request_.value(QStringLiteral("expirationDate"));
    if (stored.metaType() == QMetaType::fromType<engine::Timestamp>())
        return QDateTime::fromMSecsSinceEpoch(
            stored.value<engine::Timestamp>().microsecondsSinceEpoch() / 1000, Qt::UTC);
    if (stored.typeId() == QMetaType::QString) {
        const QDateTime parsed = QDateTime::fromString(stored.toString().trimmed(), Qt::ISODateWithMs);
        if (parsed.isValid()) return parsed;
    }
    return now_;
}

}  // namespace backend
