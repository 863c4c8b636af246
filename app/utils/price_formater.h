#pragma once

#include <QString>
#include <optional>

// The one place where an amount of money becomes text.
class PriceFormater {
public:
    // The symbol the interface shows for a currency: "دج" for the dinar in
    // Arabic (any case of "dzd"), else the table's symbol, else the code.
    static QString symbol(const QString& currency);
    // The short symbol of the table for a code as stored, if the table has it.
    static std::optional<QString> tableSymbol(const QString& currency);
};
