#pragma once

#include <QHash>
#include <QString>

// The short symbol of each currency code we know; prices and the currency
// picker show the same ones.
class CurrencySymbols {
public:
    static const QHash<QString, QString>& table();
};
