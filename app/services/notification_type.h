#pragma once

#include <QString>

// The parts of an order notification that have a translation of their own.
class NotificationType {
public:
    enum Value { Title, Body };

    constexpr NotificationType(Value value) : value_(value) {}  // NOLINT: used as the enum itself

    Value value() const { return value_; }
    // The part's name in lower case, as the translation keys end: "title", "body".
    QString string() const;

private:
    Value value_;
};
