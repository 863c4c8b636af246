#pragma once

#include <QString>
#include <optional>

// Functions on a country of the country table, given by its currency code.
class MyCountry {
public:
    // The short symbol of the currency symbol table; absent when the table
    // does not have the code.
    static std::optional<QString> symbol(const QString& currencyCode);
};
