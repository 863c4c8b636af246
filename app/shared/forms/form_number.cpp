#include "shared/forms/form_number.h"

#include <cmath>

std::optional<double> FormNumber::parse(const QString& text) {
    bool ok = false;
    // QString::toDouble reads in the C locale and refuses group separators.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Number> FormNumber::number(const QString& text) {
    const std::optional<double> parsed = parse(text);
    if (!parsed) return std::nullopt;
    bool whole = false;
    const qlonglong integer = text.trimmed().toLongLong(&whole);
    return whole ? Number(integer) : Number(*parsed);
}

QString FormNumber::boundText(double bound) {
    // 15 significant digits drop the noise of sums such as 0.7 * 3.
    return QString::number(bound, 'g', 15);
}
