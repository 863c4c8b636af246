#include "utils/money.h"

#include <charconv>
#include <cmath>

namespace {

constexpr __int128 power10(int exponent) {
    __int128 result = 1;
    while (exponent-- > 0) result *= 10;
    return result;
}

// units / divisor, the remainder rounded half away from zero.
__int128 dividedHalfAway(__int128 units, __int128 divisor) {
    const __int128 quotient = units / divisor;
    const __int128 remainder = units % divisor;
    const __int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice < divisor) return quotient;
    return units < 0 ? quotient - 1 : quotient + 1;
}

// The shortest decimal text of the real (what it reads as) in billionths;
// false when it does not fit.
bool unitsOf(double value, int decimals, __int128& units) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e26) return false;
    char buffer[512];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed).ptr;
    __int128 digits = 0;
    int fraction = -1;  // digits read after the point; -1 before it
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            fraction = 0;
            continue;
        }
        if (fraction >= 0) ++fraction;
        digits = digits * 10 + (*c - '0');
        // Beyond the kept decimals (and a guard digit) the rest cannot change
        // the rounding of the ones kept but through the first dropped digit.
        if (fraction == decimals + 1) break;
    }
    const int read = std::max(fraction, 0);
    if (read > decimals)
        digits = dividedHalfAway(digits, power10(read - decimals));
    else
        digits *= power10(decimals - read);
    units = value < 0 ? -digits : digits;
    return true;
}

}  // namespace

Money::Money(double value) {
    exact_ = unitsOf(value, kDecimals, units_);
    fallback_ = value;
}

Money::Money(Number value) : Money(value.toDouble()) {
    if (value.isInteger()) {
        units_ = static_cast<__int128>(value.integer()) * power10(kDecimals);
        exact_ = true;
    }
}

Money::Money(__int128 units, double fallback, bool exact)
    : units_(units), fallback_(fallback), exact_(exact) {}

Money Money::operator+(Money other) const {
    __int128 sum = 0;
    const bool exact = exact_ && other.exact_ && !__builtin_add_overflow(units_, other.units_, &sum);
    return Money(sum, toDouble() + other.toDouble(), exact);
}

Money Money::operator-(Money other) const {
    __int128 difference = 0;
    const bool exact = exact_ && other.exact_ && !__builtin_sub_overflow(units_, other.units_, &difference);
    return Money(difference, toDouble() - other.toDouble(), exact);
}

Money Money::operator*(Money factor) const {
    __int128 product = 0;
    const bool exact = exact_ && factor.exact_ && !__builtin_mul_overflow(units_, factor.units_, &product);
    return Money(exact ? dividedHalfAway(product, power10(kDecimals)) : 0, toDouble() * factor.toDouble(),
                 exact);
}

bool Money::operator==(const Money& other) const {
    if (exact_ && other.exact_) return units_ == other.units_;
    return toDouble() == other.toDouble();
}

Money Money::rounded() const {
    if (!exact_) return *this;
    const __int128 step = power10(kDecimals - kMinorDecimals);
    return Money(dividedHalfAway(units_, step) * step, 0, true);
}

double Money::toDouble() const {
    if (!exact_) return fallback_;
    // Through the decimal text, so 83.33 comes back as the real nearest to it.
    const bool negative = units_ < 0;
    __int128 magnitude = negative ? -units_ : units_;
    char digits[64];
    int length = 0;
    do {
        digits[length++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude > 0 || length <= kDecimals);
    char text[72];
    int at = 0;
    if (negative) text[at++] = '-';
    for (int i = length - 1; i >= 0; --i) {
        text[at++] = digits[i];
        if (i == kDecimals) text[at++] = '.';
    }
    double value = 0;
    std::from_chars(text, text + at, value);
    return value;
}
