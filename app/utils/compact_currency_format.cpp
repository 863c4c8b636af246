/*
 * Writes an amount of money as text from one of three fixed language tables, either shortened or
 * in full. format() first lets compactMagnitude() choose a power of ten and settle the rounding,
 * then builds the digits, while full() rounds to two decimals and inserts the group separators
 * itself. Both work on the absolute value and end in place(), which adds the sign, the symbol and
 * the text around the number.
 */
#include "utils/compact_currency_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utils/decimal_rounding.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Thousand, million, billion, trillion: the powers of the compact patterns.
constexpr std::array<int, 4> kCompactExponents = {3, 6, 9, 12};
constexpr std::array<double, 4> kCompactPowers = {1e3, 1e6, 1e9, 1e12};

double rounded(double value, int decimals) {
    return DecimalRounding::halfAwayFromZero(value, decimals);
}
int digits(double value) {
    return DecimalRounding::integerDigits(value);
}

// Which compact pattern |amount| takes (an index of kCompactExponents, or -1)
// and the amount rounded for it, so that 999,999 reads as one million rather
// than 1,000 thousand.
std::pair<int, double> compactMagnitude(double magnitude) {
    // Below 10 no compact pattern can apply. The value returned with -1 is not the one shown: for
    // 12.345 it is 12.3, while format() rounds the original amount to 12.35.
    if (magnitude < 10) return {-1, magnitude};
    double value = rounded(magnitude, std::max(0, 3 - digits(magnitude)));
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(kCompactExponents.size()); ++i) {
        // A pattern needs one digit more than its exponent, and the test repeats on the re-rounded
        // value: 999,999 becomes 1,000 × 10^3, which has seven digits and so moves on to 10^6.
        if (digits(value) < kCompactExponents[i] + 1) break;
        const double scaled = value / kCompactPowers[i];
        value = rounded(scaled, 3 - digits(scaled)) * kCompactPowers[i];
        chosen = i;
    }
    return {chosen, value};
}

// Expects a value already rounded in decimal, since QString::number rounds the binary value and
// would turn 2.675 into 2.67.
QString fixed(double value, int decimals, QChar separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != u'.') text.replace(u'.', separator);
    return text;
}

}  // namespace

CompactCurrencyFormat::CompactCurrencyFormat(const QString& languageCode, QString symbol)
    : language_(language(languageCode)), symbol_(std::move(symbol)) {}

// The tables are local statics, so the reference each formatter keeps stays valid. The code must
// match exactly: "FR" or "fr-FR" gets English.
const CompactCurrencyFormat::Language& CompactCurrencyFormat::language(const QString& code) {
    static const Language english{u'.',
                                  u","_s,
                                  {u"¤"_s, u"-¤"_s, u""_s},
                                  {{{u"¤"_s, u"-¤"_s, u"K"_s},
                                    {u"¤"_s, u"-¤"_s, u"M"_s},
                                    {u"¤"_s, u"-¤"_s, u"B"_s},
                                    {u"¤"_s, u"-¤"_s, u"T"_s}}}};
    static const Language french{u',',
                                 u"\u202F"_s,
                                 {u""_s, u"-"_s, u"\u00A0¤"_s},
                                 {{{u""_s, u"-"_s, u"\u00A0k\u00A0¤"_s},
                                   {u""_s, u"-"_s, u"\u00A0M\u00A0¤"_s},
                                   {u""_s, u"-"_s, u"\u00A0Md\u00A0¤"_s},
                                   {u""_s, u"-"_s, u"\u00A0Bn\u00A0¤"_s}}}};
    // The plain currency pattern opens with a right-to-left mark; the minus
    // sign carries a left-to-right mark, as the language's number symbols do.
    static const Language arabic{u'.',
                                 u","_s,
                                 {u"\u200F"_s, u"\u200F\u200E-"_s, u"\u00A0¤"_s},
                                 {{{u""_s, u"\u200E-"_s, u"\u00A0ألف\u00A0¤"_s},
                                   {u""_s, u"\u200E-"_s, u"\u00A0مليون\u00A0¤"_s},
                                   {u""_s, u"\u200E-"_s, u"\u00A0مليار\u00A0¤"_s},
                                   {u""_s, u"\u200E-"_s, u"\u00A0ترليون\u00A0¤"_s}}}};
    if (code == u"fr"_s) return french;
    if (code == u"ar"_s) return arabic;
    return english;
}

QString CompactCurrencyFormat::format(Number amount) const {
    const double value = amount.toDouble();
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value))
        return place(language_.currency, value < 0, std::isnan(value) ? u"NaN"_s : u"∞"_s);

    const auto [compact, compactValue] = compactMagnitude(magnitude);
    if (compact < 0) {
        // Two decimals below 100; a rounding that reaches 100 drops them.
        int decimals = magnitude < 100 ? 2 : 0;
        double shown = rounded(magnitude, decimals);
        // 99.996 rounds to 100.00 and is shown as 100.
        if (decimals == 2 && shown >= 100) {
            decimals = 0;
            shown = rounded(magnitude, 0);
        }
        // An amount that rounds to zero loses its minus sign, so -0.004 reads as 0.00.
        return place(language_.currency, value < 0 && shown != 0,
                     fixed(shown, decimals, language_.decimalSeparator));
    }

    // Three significant digits, without trailing zeros.
    const double scaled = compactValue / kCompactPowers[compact];
    // Gives 1.23, 12.3 or 123; from 1,000 trillion on the count would turn negative, so it stops
    // at zero.
    const int decimals = std::max(0, 3 - digits(scaled));
    QString number = fixed(rounded(scaled, decimals), decimals, language_.decimalSeparator);
    // Without decimals the zeros count: 100 must not shrink to 1.
    if (decimals > 0) {
        while (number.endsWith(u'0')) number.chop(1);
        if (number.endsWith(language_.decimalSeparator)) number.chop(1);
    }
    return place(language_.compact[compact], value < 0, number);
}

QString CompactCurrencyFormat::full(Number amount) const {
    const double value = amount.toDouble();
    if (!std::isfinite(value)) return format(amount);
    const double shown = rounded(std::fabs(value), 2);
    QString number = QString::number(shown, 'f', 2);
    const qsizetype point = number.indexOf(u'.');
    number.replace(point, 1, language_.decimalSeparator);
    // Going from right to left keeps the remaining positions valid, and stopping above 0 avoids a
    // leading separator: 2975.00 gets one at 1, 123.00 gets none.
    for (qsizetype at = point - 3; at > 0; at -= 3) number.insert(at, language_.groupSeparator);
    return place(language_.currency, value < 0 && shown != 0, number);
}

// Works on copies of the affixes, because QString::replace edits in place and the language tables
// are shared.
QString CompactCurrencyFormat::place(const Affixes& affixes, bool negative, const QString& number) const {
    QString prefix = negative ? affixes.negativePrefix : affixes.prefix;
    QString suffix = affixes.suffix;
    return prefix.replace(u"¤"_s, symbol_) + number + suffix.replace(u"¤"_s, symbol_);
}
