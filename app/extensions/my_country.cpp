/*
 * Passes the currency code on to PriceFormater's symbol table.
 */
#include "extensions/my_country.h"

#include "extensions/price_formater.h"

std::optional<QString> MyCountry::symbol(const QString& currencyCode) {
    return PriceFormater::tableSymbol(currencyCode);
}
