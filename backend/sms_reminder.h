#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace backend {

// The reminder of one request: whom it goes to, what it says, and what the
// messaging service records in the request document once it went out. The
// keys are those the app reads back: "sms" maps the sending time (ISO-8601,
// UTC, milliseconds) to the channel's name, one flag per expiry stage, and
// "smsSent" counts the entries.
class SmsReminder {
public:
    // The request and store documents as stored; now decides the expiry stage.
    SmsReminder(QVariantMap request, const QVariantMap& store, QDateTime now);

    // The request's phone number; empty when it has none to send to.
    QString phoneNumber() const;
    QString text() const;
    // The operator of an Algerian mobile number (05: ooredoo, 06: mobilis,
    // 07: djezzy); mobilis, the app's own fallback, for anything else.
    QString provider() const;
    // "expired", "critical" or "warning"; empty while the expiry is further off.
    QString stage() const;

    // The data of one merge write recording the reminder sent at that time,
    // beside the entries stored under "sms" now.
    QVariantMap record(const QDateTime& sentAt, const QVariant& storedSms) const;

private:
    QDateTime expirationDate() const;

    QVariantMap request_;
    QString storeName_;
    QDateTime now_;
};

}  // namespace backend
