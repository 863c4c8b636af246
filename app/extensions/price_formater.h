#pragma once

#include <QString>
#include <QValidator>
#include <optional>

#include "utils/compact_currency_format.h"
#include "utils/number.h"

class Translator;

// The one place where an amount of money becomes text, in the compact
// currency form of the interface language.
class PriceFormater {
public:
    // The price text; with a unit key, " / " and its translation follow, from
    // localManager or else the interface's translator.
    static QString format(const QString& currency, Number amount,
                          const std::optional<QString>& unit = std::nullopt,
                          const Translator* localManager = nullptr);
    // The price text as a screen shows it, set apart so that it keeps its
    // order inside a line of either direction. Documents, messages and stored
    // values take format() as it is.
    static QString shown(const QString& currency, Number amount,
                         const std::optional<QString>& unit = std::nullopt,
                         const Translator* localManager = nullptr);
    // The same in full, as documents print amounts: grouped digits and two decimals.
    static QString formatFull(const QString& currency, Number amount,
                              const std::optional<QString>& unit = std::nullopt,
                              const Translator* localManager = nullptr);
    // The full form as a screen shows it, for an amount a user charges or
    // compares (a rounded "din6.45K" for 6,449.00 would be a wrong figure).
    static QString shownFull(const QString& currency, Number amount,
                             const std::optional<QString>& unit = std::nullopt,
                             const Translator* localManager = nullptr);
    // A new formatter for the interface language and the currency's symbol.
    static CompactCurrencyFormat currencyFormater(const QString& currency);
    // The symbol the interface shows for a currency: "دج" for the dinar in
    // Arabic (any case of "dzd"), else the table's symbol, else the code.
    static QString symbol(const QString& currency);
    // The short symbol of the table for a code as stored, if the table has it.
    static std::optional<QString> tableSymbol(const QString& currency);
    // The input filter of every price and amount field, made on first use.
    static const QValidator* priceFormater();

private:
    static QString withUnit(const QString& price, const std::optional<QString>& unit,
                            const Translator* localManager);
};
