#pragma once

#include <QValidator>

// The input rule of price and amount fields: optional digits, an optional
// point and at most two further digits. Whatever follows is cut off.
class PriceInputFilter : public QValidator {
public:
    using QValidator::QValidator;

    // The longest start of the text that follows the rule.
    static QString filter(const QString& text);

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override { input = filter(input); }
};
