#pragma once

#include <QColor>
#include <QDebug>
#include <QList>
#include <QString>
#include <optional>

#include "engine/date_time.h"

class Translator;

// The stage of an expiry date as it comes near. A higher place is a nearer expiry.
class ExpirationStatus {
public:
    enum Value { stable, upcoming, warning, critical, expired };

    constexpr ExpirationStatus(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const QList<ExpirationStatus>& values();

    // The stage of the expiry date against the reference time (now, local, by default).
    // Days are fixed spans of 86,400 seconds.
    static ExpirationStatus status(const engine::DateTime& expiryDate,
                                   std::optional<engine::DateTime> reference = std::nullopt);
    // The time left before the expiry date, in words of the interface language,
    // against the reference time (now by default).
    static QString formatedRemainingDays(const engine::DateTime& expiryDate,
                                         std::optional<engine::DateTime> reference = std::nullopt);

    // The stage after this one; absent after expired.
    std::optional<ExpirationStatus> next() const;

    // "stable", "upcoming", ... (also the translation keys of the stage names).
    QString name() const;
    QColor color() const;
    QString icon() const;
    // The stage name in the given (else the interface) language.
    QString tr(const Translator* translator = nullptr) const;
    // What the stage means, in the interface language.
    QString toolTip() const;

private:
    Value value_;
};

// "ExpirationStatus.expired"
QDebug operator<<(QDebug debug, ExpirationStatus status);
