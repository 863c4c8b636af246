/*
 * Writes numbers as short text and converts between whole decimals and integers. format relies on
 * format2Int, which in turn relies on isInt, while price text is left to PriceFormater.
 */
#include "extensions/num_extensions.h"

#include <cmath>

#include "extensions/price_formater.h"

QString NumExtensions::format(Number number) {
    const Number whole = format2Int(number);
    if (whole.isInteger()) return QString::number(whole.integer());
    // A whole decimal still gets here when it is too large for an integer: 1e19 is written without
    // decimals, 12.5 as "12.50".
    return QString::number(number.decimal(), 'f', isInt(number) ? 0 : 2);
}

bool NumExtensions::isInt(Number number) {
    if (number.isInteger()) return true;
    const double value = number.decimal();
    return std::isfinite(value) && std::fmod(value, 1.0) == 0.0;
}

Number NumExtensions::format2Int(Number number) {
    if (number.isInteger() || !isInt(number)) return number;
    // Whole decimals beyond the integer range stay decimals rather than overflow.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    const double value = number.decimal();
    // The bounds differ because -2^63 fits a qlonglong and 2^63 does not.
    if (value >= limit || value < -limit) return number;
    return static_cast<qlonglong>(value);
}

QString NumExtensions::formatTotal(Number number, const QString& currency) {
    return PriceFormater::shown(currency, number);
}

Number NumExtensions::percent(Number number) {
    if (number.isInteger()) return number.integer() * 100;
    return number.decimal() * 100;
}
