#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "shared/forms/text_length.h"
#include "shared/forms/validator.h"

// The standard rules of the forms, with their messages as translation keys.
// A field lists its rules in order and the first refusal gives its message.
// A value that is empty or only blanks fails every rule with that rule's own
// message (required comes first where a value is needed); a field that may
// stay empty wraps its rules in whenFilled.
class Validators {
public:
    static const QString kRequired;
    static const QString kEmail;
    static const QString kNumeric;
    static const QString kMin;
    static const QString kMax;
    static const QString kMinLength;
    static const QString kMaxLength;
    static const QString kUpperCase;
    static const QString kLowerCase;
    static const QString kDigit;

    // A value is needed: text that is not only blanks, a list or map that is
    // not empty, or any other value that is set.
    static Validator required();
    static Validator email();
    static Validator numeric();
    // Number bounds include the bound itself. A bound that follows the page
    // (the lots' total, a request's amount) is read when the rule runs.
    static Validator min(double bound);
    static Validator min(std::function<double()> bound);
    static Validator max(double bound);
    static Validator max(std::function<double()> bound);
    // A number no larger, either side of zero, than money keeps exactly
    // (Money::kLargestExact), compared exactly: every price, quantity and
    // amount field takes it.
    static Validator exactAmount();
    static Validator minLength(qsizetype length, LengthUnit unit);
    static Validator maxLength(qsizetype length, LengthUnit unit);
    // At least one of A-Z, a-z or 0-9 anywhere in the text.
    static Validator containsUpperCase();
    static Validator containsLowerCase();
    static Validator containsDigit();
    // The text equals the other input's text as it is when the rule runs;
    // the message is the page's own key ("Passwords must match").
    static Validator equalsText(std::function<QString()> other, QString messageKey);
    // The rules run only when the text is not empty or blanks; otherwise it passes.
    static Validator whenFilled(QList<Validator> rules);

    // The first refusal of the rules, in order; nothing when all pass.
    static std::optional<ValidationMessage> firstFailure(const QList<Validator>& rules,
                                                         const QVariant& value);
};
