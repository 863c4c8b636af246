#pragma once

#include <QString>

// An amount of money written out in words in a document's language, as an
// invoice states its sum: the amount rounded to the currency's minor unit,
// spelled out by ICU's rules for the language, then the currency's name in
// that language, in the grammatical number the amount asks for
// ("two thousand nine hundred seventy-five Algerian dinars").
class AmountInWords {
public:
    // languageCode is "en", "fr", "ar" or another language ICU can spell.
    // Throws std::runtime_error for a language ICU has no spelling rules for.
    static QString spell(double amount, const QString& currency, const QString& languageCode);
    // Rounded to the currency's minor unit (hundredths for most currencies,
    // none for the yen, thousandths for the Kuwaiti dinar), halves away from zero.
    static double roundedToMinorUnit(double amount, const QString& currency);
    // The currency's name in the language for that amount; the code itself
    // when ICU does not know the currency.
    static QString currencyName(const QString& currency, double amount, const QString& languageCode);
};
