/*
 * Rounds by editing the shortest decimal text of a number instead of calculating in binary. Both
 * methods start from shortestFixed(); halfAwayFromZero() then cuts the digit string, carries by
 * hand and parses the result back, putting the sign on last.
 */
#include "utils/decimal_rounding.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The shortest fixed text that reads back as |value|, such as "2.675".
std::string shortestFixed(double value) {
    char buffer[512];
    // The longest fixed text of a double stays well under 400 characters, so the buffer suffices.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

}  // namespace

double DecimalRounding::halfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = shortestFixed(value);
    const std::size_t point = text.find('.');
    const std::string integerPart = text.substr(0, point);
    const std::string digits = integerPart + (point == std::string::npos ? "" : text.substr(point + 1));
    const long keep = static_cast<long>(integerPart.size()) + decimals;  // leading digits kept
    if (keep >= static_cast<long>(digits.size())) return value;
    // 60 rounded to thousands ends here: it is below half a unit.
    if (keep < 0) return 0.0;

    std::string kept = digits.substr(0, keep);
    long integerLength = static_cast<long>(integerPart.size());
    // 2.675 to two decimals keeps 267, sees the 5 and becomes 268.
    if (digits[keep] >= '5') {
        long i = keep - 1;
        for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            // The carry ran past the first digit: 99.95 to one decimal goes from 999 to 1000, now
            // with three integer digits.
            kept.insert(kept.begin(), '1');
            ++integerLength;
        }
    }
    // Digits dropped from the integer part come back as zeros.
    if (static_cast<long>(kept.size()) < integerLength) kept.append(integerLength - kept.size(), '0');
    const std::string rounded = kept.substr(0, integerLength) + '.' + kept.substr(integerLength);
    double magnitude = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), magnitude);
    return value < 0 ? -magnitude : magnitude;
}

int DecimalRounding::integerDigits(double value) {
    if (!std::isfinite(value)) return 1;
    const std::string text = shortestFixed(value);
    const std::size_t point = text.find('.');
    // 0.5 is written with its leading zero, so it counts one digit.
    return static_cast<int>(point == std::string::npos ? text.size() : point);
}
