#include "utils/price_input_filter.h"

#include <QRegularExpression>

QString PriceInputFilter::filter(const QString& text) {
    // [0-9] rather than \d: other scripts' digits are not admitted.
    static const QRegularExpression rule(QStringLiteral("^([0-9]+)?\\.?[0-9]{0,2}"));
    return rule.match(text).captured(0);
}

QValidator::State PriceInputFilter::validate(QString& input, int& position) const {
    // The field keeps the admitted part of what was typed or pasted.
    input = filter(input);
    position = std::min(position, static_cast<int>(input.size()));
    return Acceptable;
}
