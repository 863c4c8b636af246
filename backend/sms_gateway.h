#pragma once

#include <QString>
#include <chrono>

namespace backend {

// The deployment's SMS gateway: one JSON POST {"to", "message"} per SMS,
// with the gateway's token as a bearer token. Only a 2xx answer counts as
// sent; nothing about the token or the number is ever logged.
class SmsGateway {
public:
    SmsGateway(QString url, QString token, std::chrono::seconds timeout = std::chrono::seconds(5));

    bool isConfigured() const { return !url_.isEmpty(); }
    // True only when the gateway took the message.
    bool send(const QString& to, const QString& message) const;

private:
    QString url_;
    QString token_;
    std::chrono::seconds timeout_;
};

}  // namespace backend
