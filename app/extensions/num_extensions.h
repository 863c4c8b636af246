#pragma once

#include <QString>

#include "utils/number.h"

// The short number texts of quantities, counts and figures.
class NumExtensions {
public:
    // A whole number as an integer ("12"), any other with two decimals ("12.50").
    static QString format(Number number);
    // The number has no fractional part (never for NaN or the infinities).
    static bool isInt(Number number);
    // The number as an integer when it is whole, else unchanged.
    static Number format2Int(Number number);
    // The price text of the number in that currency, without a unit, as a
    // screen shows it (set apart in its own direction).
    static QString formatTotal(Number number, const QString& currency);
    static Number percent(Number number);
};
