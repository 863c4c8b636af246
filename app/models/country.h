#pragma once

#include <QPixmap>
#include <QString>

// One country of the country table: what the phone and currency pickers show
// and choose.
struct Country {
    // English name, as the table has it.
    QString name;
    // ISO 3166 two- and three-letter codes.
    QString isoCode;
    QString iso3Code;
    // Dialling code, digits without "+".
    QString phoneCode;
    // ISO 4217 code and English name of the currency; empty when none.
    QString currencyCode;
    QString currencyName;

    // The name on screen: only Algeria's goes through the translations.
    QString displayName() const;
    // The currency's name in the interface language; the English name when
    // the language has none.
    QString currencyDisplayName() const;
    // The flag in a 30 × 20 box.
    QPixmap flag() const;

    bool operator==(const Country&) const = default;
};
