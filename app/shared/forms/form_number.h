#pragma once

#include <QString>
#include <optional>

#include "utils/number.h"

// How number fields read their text, the same for their rules and for the
// editors that store the number: digits 0 to 9 with an optional sign, point
// and exponent, blanks around ignored; no group separators, and nothing that
// is not a finite number.
class FormNumber {
public:
    static std::optional<double> parse(const QString& text);
    // The same as the documents keep it: "12" stays a whole number, "12.5" is a decimal.
    static std::optional<Number> number(const QString& text);
    // The bound of a rule as its message shows it: shortest form, digits 0 to 9.
    static QString boundText(double bound);
};
