/*
 * Builds each rule as a closure that captures its settings and returns a message on refusal or
 * nothing on a pass. Text rules go through validatorOverText, which refuses blanks before it asks
 * the predicate; number bounds go through validatorBound, which parses, compares and puts the
 * limit into the message. Bounds and comparison texts given as functions are read again on each
 * run. whenFilled and firstFailure combine rules and stop at the first refusal.
 */
#include "shared/forms/validators.h"

#include <QRegularExpression>
#include <cmath>

#include "shared/forms/email_address.h"
#include "shared/forms/form_number.h"
#include "utils/money.h"

using namespace Qt::Literals::StringLiterals;

const QString Validators::kRequired = u"This field cannot be empty."_s;
const QString Validators::kEmail = u"This field requires a valid email address."_s;
const QString Validators::kNumeric = u"Value must be numeric."_s;
// The name in braces must match the placeholder the rule passes with the message: min, max or n.
const QString Validators::kMin = u"Value must be greater than or equal to {min}."_s;
const QString Validators::kMax = u"Value must be less than or equal to {max}."_s;
const QString Validators::kMinLength = u"Value must have a length greater than or equal to {n}."_s;
const QString Validators::kMaxLength = u"Value must have a length less than or equal to {n}."_s;
const QString Validators::kUpperCase = u"Should contain at least one upper case"_s;
const QString Validators::kLowerCase = u"Should contain at least one lower case"_s;
const QString Validators::kDigit = u"Should contain at least one digit"_s;

namespace {

// A QVariant with no string form, such as an unset one, gives an empty string and so counts as
// blank.
bool validatorIsBlank(const QVariant& value) {
    return value.toString().trimmed().isEmpty();
}

// A rule over the text: blank text fails with the rule's message as any
// other refused text does.
Validator validatorOverText(ValidationMessage message, std::function<bool(const QString&)> accepts) {
    return [message = std::move(message),
            accepts = std::move(accepts)](const QVariant& value) -> std::optional<ValidationMessage> {
        const QString text = value.toString();
        // Trimming serves the blank test only: the predicate gets the text as typed, so "ab" with
        // a blank on each side has length 4.
        if (text.trimmed().isEmpty() || !accepts(text)) return message;
        return std::nullopt;
    };
}

Validator validatorContaining(const QString& key, const QString& pattern) {
    // Built once per rule. The pattern is not anchored, so a match at any position is enough:
    // "ab3" passes [0-9].
    const QRegularExpression rule(pattern);
    return validatorOverText({key, {}}, [rule](const QString& text) { return rule.match(text).hasMatch(); });
}

// Bounds computed in floating point (0.7 * 3 is 2.0999999999999996) must
// still admit the amount typed with two decimals, so values this close to the
// bound count as equal to it.
bool validatorBeyond(double value, double bound, int direction) {
    // Relative for bounds above 1 in size, absolute below: a bound of 2.1 allows about 2.1e-9, a
    // bound of 0 allows 1e-9. So 2.1 passes a maximum of 2.0999999999999996.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(bound));
    return direction < 0 ? value < bound - tolerance : value > bound + tolerance;
}

// A direction of -1 makes the bound a minimum, +1 a maximum. Text that does not parse is refused
// with the bound's own message.
Validator validatorBound(const QString& key, const QString& placeholder, std::function<double()> bound,
                         int direction) {
    return [=](const QVariant& value) -> std::optional<ValidationMessage> {
        // Read once per run, so the comparison and the message use the same limit.
        const double limit = bound();
        const std::optional<double> number = FormNumber::parse(value.toString());
        if (!number || validatorBeyond(*number, limit, direction))
            return ValidationMessage{key, {{placeholder, FormNumber::boundText(limit)}}};
        return std::nullopt;
    };
}

}  // namespace

Validator Validators::required() {
    return [](const QVariant& value) -> std::optional<ValidationMessage> {
        const bool empty = [&] {
            if (!value.isValid() || value.isNull()) return true;
            switch (value.typeId()) {
                case QMetaType::QString:
                    return validatorIsBlank(value);
                case QMetaType::QVariantList:
                case QMetaType::QStringList:
                    // toList() converts a QStringList too, so one case serves both types.
                    return value.toList().isEmpty();
                case QMetaType::QVariantMap:
                    return value.toMap().isEmpty();
                // Other types count as filled once they are set, so 0 and false pass.
                default:
                    return false;
            }
        }();
        if (empty) return ValidationMessage{kRequired, {}};
        return std::nullopt;
    };
}

Validator Validators::email() {
    return validatorOverText({kEmail, {}}, &EmailAddress::isValid);
}

Validator Validators::numeric() {
    return validatorOverText({kNumeric, {}},
                             [](const QString& text) { return FormNumber::parse(text).has_value(); });
}

Validator Validators::min(double bound) {
    return min([bound] { return bound; });
}

Validator Validators::min(std::function<double()> bound) {
    return validatorBound(kMin, u"min"_s, std::move(bound), -1);
}

Validator Validators::max(double bound) {
    return max([bound] { return bound; });
}

Validator Validators::max(std::function<double()> bound) {
    return validatorBound(kMax, u"max"_s, std::move(bound), +1);
}

Validator Validators::exactAmount() {
    return [](const QVariant& value) -> std::optional<ValidationMessage> {
        const std::optional<double> number = FormNumber::parse(value.toString());
        // No tolerance here: at this size it would admit amounts stored rounded.
        if (!number || std::abs(*number) > Money::kLargestExact)
            return ValidationMessage{kMax, {{u"max"_s, FormNumber::boundText(Money::kLargestExact)}}};
        return std::nullopt;
    };
}

Validator Validators::minLength(qsizetype length, LengthUnit unit) {
    // Blank text fails even for a length of 0, because it is refused before it is counted.
    return validatorOverText({kMinLength, {{u"n"_s, QString::number(length)}}},
                             [=](const QString& text) { return TextLength::of(text, unit) >= length; });
}

Validator Validators::maxLength(qsizetype length, LengthUnit unit) {
    // The limit itself passes. With a maximum of 1, an emoji outside the basic plane passes in
    // code points but fails in UTF-16 code units, where it counts 2.
    return validatorOverText({kMaxLength, {{u"n"_s, QString::number(length)}}},
                             [=](const QString& text) { return TextLength::of(text, unit) <= length; });
}

Validator Validators::containsUpperCase() {
    return validatorContaining(kUpperCase, u"[A-Z]"_s);
}

Validator Validators::containsLowerCase() {
    return validatorContaining(kLowerCase, u"[a-z]"_s);
}

Validator Validators::containsDigit() {
    return validatorContaining(kDigit, u"[0-9]"_s);
}

// The rule keeps the function and calls it on later runs, so whatever it captures must live as
// long as the rule.
Validator Validators::equalsText(std::function<QString()> other, QString messageKey) {
    return validatorOverText({std::move(messageKey), {}},
                             [other = std::move(other)](const QString& text) { return text == other(); });
}

Validator Validators::whenFilled(QList<Validator> rules) {
    return [rules = std::move(rules)](const QVariant& value) -> std::optional<ValidationMessage> {
        // Must come before the rules, since most of them would refuse the blank.
        if (validatorIsBlank(value)) return std::nullopt;
        return firstFailure(rules, value);
    };
}

std::optional<ValidationMessage> Validators::firstFailure(const QList<Validator>& rules,
                                                          const QVariant& value) {
    // Rules after the first refusal do not run, so the list's order decides the message. An empty
    // list passes.
    for (const Validator& rule : rules)
        if (std::optional<ValidationMessage> message = rule(value)) return message;
    return std::nullopt;
}
