#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "models/country.h"

// Every country the phone-number rules know, with its names, codes and
// currency from the libraries installed with the app (libphonenumber, ICU),
// in the order of the English names. Made once, on first use.
class CountryTable {
public:
    static const QList<Country>& all();

    // The first country with that code, compared without regard to case.
    static std::optional<Country> byIsoCode(const QString& isoCode);
    static std::optional<Country> byPhoneCode(const QString& phoneCode);
    static std::optional<Country> byCurrencyCode(const QString& currencyCode);
};
