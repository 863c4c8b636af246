#pragma once

#include <QtGlobal>
#include <optional>

namespace backend {

// An amount as a whole number of its minor units (`decimals` places): the
// real taken as the decimal it is written as (33.325, not the binary value a
// little below it) and rounded half away from zero, as the app's money is.
// None when it does not fit in 64 bits or is not finite.
std::optional<qint64> minorUnitsOf(double amount, int decimals);
std::optional<qint64> minorUnitsOf(qint64 amount, int decimals);

}  // namespace backend
