#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <optional>

// The sign-in providers of the authentication service, by the provider-id
// texts it reports for a linked account.
class ProviderId {
public:
    enum Value {
        password,
        phone,
        google_com,
        facebook_com,
        twitter_com,
        github_com,
        apple_com,
        yahoo_com,
        hotmail_com
    };

    constexpr ProviderId(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const QList<ProviderId>& values();
    // The provider whose id text equals the text ignoring case; absent for an
    // absent text or one that matches none.
    static std::optional<ProviderId> fromString(const std::optional<QString>& text);

    // "password", "google.com", ...
    QString string() const;
    // "google_com", ...
    QString name() const;

private:
    Value value_;
};

// "ProviderId.google_com"
QDebug operator<<(QDebug debug, ProviderId id);
