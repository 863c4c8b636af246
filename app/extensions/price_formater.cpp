/*
 * Turns an amount and a currency code into price text. format and formatFull each build the number
 * part with a formatter made for that call, so a change of interface language shows in the next
 * text, and withUnit then adds the unit. The shown variants only wrap those results with
 * MyString::isolate.
 */
#include "extensions/price_formater.h"

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "utils/currency_symbols.h"
#include "utils/local_s.h"
#include "utils/price_input_filter.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

QString PriceFormater::format(const QString& currency, Number amount, const std::optional<QString>& unit,
                              const Translator* localManager) {
    // Only the compact form passes the amount through format2Int; formatFull hands it over
    // unchanged.
    QString text = currencyFormater(currency).format(NumExtensions::format2Int(amount));
    // Whole amounts lose their zero decimals where the point is "."; French keeps ",00".
    text.remove(u".00"_s);
    return withUnit(text, unit, localManager);
}

QString PriceFormater::shown(const QString& currency, Number amount, const std::optional<QString>& unit,
                             const Translator* localManager) {
    return MyString::isolate(format(currency, amount, unit, localManager));
}

QString PriceFormater::formatFull(const QString& currency, Number amount, const std::optional<QString>& unit,
                                  const Translator* localManager) {
    return withUnit(currencyFormater(currency).full(amount), unit, localManager);
}

QString PriceFormater::shownFull(const QString& currency, Number amount, const std::optional<QString>& unit,
                                 const Translator* localManager) {
    return MyString::isolate(formatFull(currency, amount, unit, localManager));
}

QString PriceFormater::withUnit(const QString& price, const std::optional<QString>& unit,
                                const Translator* localManager) {
    // An absent unit ends here, while a unit that is present but empty still gets the " / ".
    if (!unit) return price;
    // Translator::current() is dereferenced, so it must be set whenever a unit comes without a
    // localManager.
    const Translator& translator = localManager ? *localManager : *Translator::current();
    return price + u" / "_s + translator.translate(*unit);
}

CompactCurrencyFormat PriceFormater::currencyFormater(const QString& currency) {
    return CompactCurrencyFormat(LocalS::languageCode(), symbol(currency));
}

QString PriceFormater::symbol(const QString& currency) {
    // Only this comparison ignores case; the table is searched with the code exactly as passed in.
    if (LocalS::languageCode() == u"ar"_s && currency.toLower() == u"dzd"_s) return u"دج"_s;
    return tableSymbol(currency).value_or(currency);
}

std::optional<QString> PriceFormater::tableSymbol(const QString& currency) {
    const auto& table = CurrencySymbols::table();
    const auto found = table.constFind(currency);
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

const QValidator* PriceFormater::priceFormater() {
    // The static object is shared by every caller, so nobody may delete it.
    static const PriceInputFilter filter;
    return &filter;
}
