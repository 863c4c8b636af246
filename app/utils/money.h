#pragma once

#include "utils/number.h"

// An amount of money computed in decimal: each real is taken as the decimal
// it is written as (33.33, not the binary value a little below it), sums and
// products are exact to nine decimals, and rounding to the minor unit goes
// half away from zero. 33.33 x 2.5 is 83.325 and rounds to 83.33.
class Money {
public:
    Money() = default;
    Money(double value);  // NOLINT(google-explicit-constructor): amounts come as reals
    Money(Number value);  // NOLINT(google-explicit-constructor)

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator*(Money factor) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    bool operator==(const Money& other) const;

    // Rounded half away from zero to the minor unit (two decimals).
    Money rounded() const;
    double toDouble() const;

    static constexpr int kMinorDecimals = 2;
    // The largest amount, price or quantity a stored real keeps to the minor
    // unit: fifteen significant digits, thirteen before the point. Anything
    // larger would be stored rounded (99999999999999999999.99 as 1e+20), so
    // the forms refuse it.
    static constexpr double kLargestExact = 9'999'999'999'999.99;

private:
    static constexpr int kDecimals = 9;
    // Exact only where no real reads as a number beyond this; an amount so
    // large is carried as a real.
    explicit Money(__int128 units, double fallback, bool exact);

    __int128 units_ = 0;  // billionths
    double fallback_ = 0;
    bool exact_ = true;
};
