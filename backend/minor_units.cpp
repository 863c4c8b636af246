/*
 * Turns amounts into whole minor units with integer arithmetic only. The integer form multiplies
 * by ten for each decimal place; the real form writes the number as decimal text and builds the
 * units from its digits. Both give nothing on overflow or for a number of decimals outside 0 to 9.
 */
#include "backend/minor_units.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace backend {
namespace {

// More decimals than any currency has; keeps 10^decimals within 64 bits.
constexpr int kMaxMinorDecimals = 9;

// On overflow out holds a wrapped value, so it counts only when the result is true.
bool scaledUp(qint64 value, int decimals, qint64& out) {
    out = value;
    for (int i = 0; i < decimals; ++i)
        if (__builtin_mul_overflow(out, qint64(10), &out)) return false;
    return true;
}

}  // namespace

std::optional<qint64> minorUnitsOf(qint64 amount, int decimals) {
    qint64 units = 0;
    if (decimals < 0 || decimals > kMaxMinorDecimals || !scaledUp(amount, decimals, units))
        return std::nullopt;
    return units;
}

std::optional<qint64> minorUnitsOf(double amount, int decimals) {
    if (!std::isfinite(amount) || decimals < 0 || decimals > kMaxMinorDecimals) return std::nullopt;
    // The shortest decimal that reads back as the same real, in fixed form.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed);
    if (written.ec != std::errc()) return std::nullopt;
    const std::string_view text(buffer, std::size_t(written.ptr - buffer));
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the whole text.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);

    qint64 units = 0;
    for (const char digit : whole)
        if (__builtin_mul_overflow(units, qint64(10), &units) ||
            __builtin_add_overflow(units, qint64(digit - '0'), &units))
            return std::nullopt;
    // Places the text lacks count as 0: 12.5 with two decimals goes 12, 125, 1250.
    for (int i = 0; i < decimals; ++i) {
        const qint64 digit = std::size_t(i) < fraction.size() ? fraction[std::size_t(i)] - '0' : 0;
        if (__builtin_mul_overflow(units, qint64(10), &units) || __builtin_add_overflow(units, digit, &units))
            return std::nullopt;
    }
    // The first dropped digit decides alone: 33.325 with two decimals gives 3332, then the 5 makes
    // it 3333.
    if (std::size_t(decimals) < fraction.size() && fraction[std::size_t(decimals)] >= '5' &&
        __builtin_add_overflow(units, qint64(1), &units))
        return std::nullopt;
    // The digits came from the absolute value, so -33.325 rounds away from zero to -3333.
    return amount < 0 ? -units : units;
}

}  // namespace backend
