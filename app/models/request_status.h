#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <optional>

#include "engine/date_time.h"

class ProductRequest;
class Translator;

// The step a request (order) has reached, in the order of the steps. Stored by name.
class RequestStatus {
public:
    enum Value { pending, preparing, delivering, done, refused };

    constexpr RequestStatus(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const QList<RequestStatus>& values();
    // The first status whose name contains the lower-cased text; pending when none does.
    static RequestStatus fromString(const QString& text);
    // The same match; absent when none does.
    static std::optional<RequestStatus> fromStringOrNull(const QString& text);

    // "pending", "preparing", ... as stored in request documents.
    QString name() const;
    // The request key holding the date of this status ("createdAt", "acceptDate", ...).
    QString dateKey() const;
    QString icon() const;
    // The label of the status's date, in the given (else the interface) language.
    QString tr(const Translator* translator = nullptr) const;
    // The request's date of this status (delivering shares the accept date); absent when unset.
    std::optional<engine::DateTime> date(const ProductRequest& request) const;
    // That date in the short date form; absent when unset.
    std::optional<QString> orderByValue(const ProductRequest& request) const;

private:
    Value value_;
};

// "RequestStatus.done"
QDebug operator<<(QDebug debug, RequestStatus status);
