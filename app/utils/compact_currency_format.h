#pragma once

#include <QString>
#include <array>

#include "utils/number.h"

// Amounts of money in the compact currency form of an interface language
// ("en", "fr" or "ar"; any other writes English): below 100 with two
// decimals, then whole, and from 1,000 on three significant digits with the
// language's sign for thousand, million, billion or trillion. Digits are
// always 0 to 9. Documents print the full form instead.
class CompactCurrencyFormat {
public:
    CompactCurrencyFormat(const QString& languageCode, QString symbol);

    QString format(Number amount) const;
    // The amount in full, as documents print it: every digit, grouped by
    // thousands, always two decimals ("din2,975.00").
    QString full(Number amount) const;

private:
    // Text around the number; "¤" stands for the symbol.
    struct Affixes {
        QString prefix;
        QString negativePrefix;
        QString suffix;
    };
    struct Language {
        QChar decimalSeparator;
        QString groupSeparator;
        Affixes currency;
        std::array<Affixes, 4> compact;  // 10^3, 10^6, 10^9, 10^12
    };
    static const Language& language(const QString& code);

    QString place(const Affixes& affixes, bool negative, const QString& number) const;

    const Language& language_;
    QString symbol_;
};
