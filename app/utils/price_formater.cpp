/*
 * Picks the text shown for a currency, with the Arabic dinar decided before the symbol table is
 * asked.
 */
#include "utils/price_formater.h"

#include "services/local_s.h"
#include "utils/currency_symbols.h"

using namespace Qt::Literals::StringLiterals;

QString PriceFormater::symbol(const QString& currency) {
    // Just this comparison ignores case; the table lookup takes the code exactly as given.
    if (LocalS::languageCode() == u"ar"_s && currency.toLower() == u"dzd"_s) return u"دج"_s;
    return tableSymbol(currency).value_or(currency);
}

std::optional<QString> PriceFormater::tableSymbol(const QString& currency) {
    const auto& table = CurrencySymbols::table();
    const auto found = table.constFind(currency);
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}
