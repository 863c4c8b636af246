#pragma once

#include <QString>

// The widths, in logical pixels, at which layouts change.
class BreakPoints {
public:
    enum Value { _zero, mobile, tablet, desktop, large };

    constexpr BreakPoints(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    double value() const;
    // Whether the width lies in this class: between the width of the class
    // before (exclusive) and its own (exclusive); large is every width above
    // the desktop width. Not asked of _zero. A width that is not a number is in none.
    bool isSize(double width) const;
    // "BreakPoints.tablet"
    QString toString() const;

private:
    Value value_;
};
