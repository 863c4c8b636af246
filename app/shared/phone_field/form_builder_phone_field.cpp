/*
 * Keeps a phone number as two editable parts, a country and its national digits, and joins them
 * into one value when the user changes either. start splits the initial number into those parts
 * without touching value_. User changes arrive through the digits box's accepted signal or
 * chooseCountry, set edited_ and end in invokeChange. While edited_ is set, start does nothing, so
 * the resetter has to clear it first. showCountry refits the button, the fixed zero and the input
 * rules after each change of country.
 */
#include "shared/phone_field/form_builder_phone_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "models/country_table.h"
#include "shared/phone_field/country_button.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/phone_input_box.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "utils/phone_number_rules.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kPhoneFieldPrefixWidth = 40;
constexpr int kPhoneFieldDigitsHeight = 40;
const QString kPhoneFieldDefaultIso = QStringLiteral("DZ");

Country phoneFieldCountryOf(const QString& isoCode) {
    // value_or evaluates its argument even when isoCode is found, so the table must hold the
    // default country on every call.
    return CountryTable::byIsoCode(isoCode).value_or(*CountryTable::byIsoCode(kPhoneFieldDefaultIso));
}

}  // namespace

// The order of initialization matters here. The base class is built first, so rulesOf reads
// options before it is moved away, and the value lambda may run only once value_ exists. value_
// then reads options_, not the moved-from parameter, which needs options_ to be declared before
// it.
FormBuilderPhoneField::FormBuilderPhoneField(QString name, FieldDecoration decoration, const QString& isoCode,
                                             Options options, QWidget* parent)
    : FormField(
          std::move(name), new PhoneInputBox, [this] { return QVariant(value_); }, rulesOf(options.validator),
          parent),
      options_(std::move(options)),
      value_(options_.initialValue),
      box_(static_cast<PhoneInputBox*>(input())),
      prefixIcon_(new QLabel(box_)),
      countryButton_(new CountryButton(0, true, box_)),
      leadingZero_(new QLabel(QStringLiteral("0"), box_)),
      digits_(new FormattedLineEdit(box_)),
      prefixAnimation_(new QVariantAnimation(this)) {
    if (!decoration.label.isEmpty()) {
        auto* label = new QLabel(decoration.label, this);
        ThemeStyleSheet::setStyleProperty(label, ThemeStyleSheet::kRoleProperty, "fieldLabel");
        label->setBuddy(digits_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, label);
    }

    prefixIcon_->setObjectName(QStringLiteral("phonePrefixIcon"));
    prefixIcon_->setAlignment(Qt::AlignCenter);
    prefixIcon_->setFixedWidth(decoration.prefixIcon ? kPhoneFieldPrefixWidth : 0);
    if (decoration.prefixIcon)
        prefixIcon_->setPixmap(
            AppIcons::pixmap(*decoration.prefixIcon, ThemeService::baseTheme().colors.hint, 24));
    prefixAnimation_->setDuration(300);
    // A fixed width is set at each step, so the layout gives the freed space to the digits as the
    // icon shrinks.
    connect(prefixAnimation_, &QVariantAnimation::valueChanged, prefixIcon_,
            [this](const QVariant& width) { prefixIcon_->setFixedWidth(width.toInt()); });
    // Hiding it also turns off the focus animation, since eventFilter tests the icon's visibility.
    if (!decoration.prefixIcon) prefixIcon_->hide();

    countryButton_->setObjectName(QStringLiteral("phoneCountryButton"));
    leadingZero_->setObjectName(QStringLiteral("phoneLeadingZero"));
    digits_->setObjectName(QStringLiteral("phoneDigits"));
    digits_->setPlaceholderText(decoration.hint);
    digits_->setMaximumHeight(kPhoneFieldDigitsHeight);
    digits_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    digits_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    // A line edit starts its text 2 px in: taken back, the digits follow the
    // leading zero as one number.
    digits_->setTextMargins(-2, 0, 0, 0);
    digits_->installEventFilter(this);

    // Phone digits read left to right whatever the interface language.
    auto* number = new QWidget(box_);
    number->setLayoutDirection(Qt::LeftToRight);
    auto* numberLayout = new QHBoxLayout(number);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    numberLayout->setSpacing(0);
    countryButton_->setParent(number);
    leadingZero_->setParent(number);
    digits_->setParent(number);
    numberLayout->addWidget(countryButton_);
    numberLayout->addSpacing(5);
    numberLayout->addWidget(leadingZero_);
    numberLayout->addWidget(digits_, 1);

    auto* boxLayout = new QHBoxLayout(box_);
    // The box takes the theme's field height; its parts sit in the middle.
    boxLayout->setContentsMargins(8, 0, 12, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(prefixIcon_);
    boxLayout->addWidget(number, 1);

    box_->setEnabled(options_.enabled);
    connect(countryButton_, &QAbstractButton::clicked, this, &FormBuilderPhoneField::openCountryDialog);
    // Only user edits come this way: start fills the box through setAcceptedText, whose setText
    // emits no textEdited, so it cannot set edited_.
    connect(digits_, &FormattedLineEdit::accepted, this, [this] {
        edited_ = true;
        invokeChange();
    });
    // edited_ is cleared before start, which would otherwise return at once and leave the old
    // digits in place. Listeners of valueChanged hear a reset, but options_.onChanged does not.
    setResetter([this] {
        edited_ = false;
        value_ = options_.initialValue;
        start(defaultIso_);
        emit valueChanged();
    });
    // Comes last because start fills the digits box and the country parts created above.
    start(isoCode);
}

QList<Validator> FormBuilderPhoneField::rulesOf(const Validator& validator) {
    QList<Validator> rules;
    if (validator) rules << validator;
    // An empty number passes, so whether the field must be filled is for the caller's validator,
    // placed before this rule, to decide.
    rules << [](const QVariant& value) -> std::optional<ValidationMessage> {
        const QString number = value.toString();
        if (number.isEmpty() || PhoneNumberRules::isValid(number)) return std::nullopt;
        return ValidationMessage{QStringLiteral("This is not a valid phone number"), {}};
    };
    return rules;
}

WaitingPhoneField* FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(QCoro::Task<QString> isoCode,
                                                                               FieldDecoration decoration,
                                                                               QString name,
                                                                               Options options) {
    auto* field = new FormBuilderPhoneField(std::move(name), std::move(decoration), kPhoneFieldDefaultIso,
                                            std::move(options));
    return new WaitingPhoneField(field, std::move(isoCode));
}

// Algeria gets one digit less because its leading "0" stands in a label outside the digits box.
TextInputFormatter FormBuilderPhoneField::dzPhoneInputFormater(const QString& isoCode) {
    return TextInputFormatters::lengthLimiting(isoCode == kPhoneFieldDefaultIso ? 9 : 10);
}

QList<TextInputFormatter> FormBuilderPhoneField::phoneNumberInputFormatters() {
    return {TextInputFormatters::digitsOnly(), TextInputFormatters::singleLine()};
}

// The zero in the label is not part of the result: with Algeria's code 213, the digits 551234567
// give "+213551234567".
QString FormBuilderPhoneField::fullNumber() const {
    const QString digits = digits_->text();
    return digits.isEmpty() ? QString() : QStringLiteral("+") + country_.phoneCode + digits;
}

// value_ is stored before anyone is told, so a listener that reads the field back already gets the
// new number.
void FormBuilderPhoneField::invokeChange() {
    value_ = fullNumber();
    emit valueChanged();
    if (options_.onChanged) options_.onChanged(value_);
}

void FormBuilderPhoneField::showNumber(const QString& number) {
    // Stored before the reset because the resetter takes both the value and the digits from
    // options_.initialValue.
    options_.initialValue = number;
    reset();
}

void FormBuilderPhoneField::start(const QString& isoCode) {
    // Keeps a default country that arrives late from overwriting what the user has typed or
    // chosen.
    if (edited_) return;
    defaultIso_ = isoCode;
    country_ = phoneFieldCountryOf(isoCode);
    const QString initial = options_.initialValue;
    QString digits;
    if (!initial.isEmpty()) {
        const std::optional<PhoneNumberRules::Parsed> parsed = PhoneNumberRules::parse(initial);
        // The number's own region first: "+1 212…" is the United States, not
        // the first country dialling 1.
        std::optional<Country> numberCountry;
        if (parsed) numberCountry = CountryTable::byIsoCode(parsed->regionCode);
        if (parsed && !numberCountry) numberCountry = CountryTable::byPhoneCode(parsed->phoneCode);
        if (numberCountry) {
            country_ = *numberCountry;
            // numberCountry is set only when parsed holds a number, so reading parsed here is
            // valid.
            digits = parsed->nationalNumber;
        } else {
            // The number could not be parsed or its country is not in the table: the default
            // country stays, and the text is shown as it is, less its first "+".
            digits = initial;
            const qsizetype plus = digits.indexOf(u'+');
            if (plus >= 0) digits.remove(plus, 1);
        }
    }
    digits_->setAcceptedText(digits);
    showCountry();
}

void FormBuilderPhoneField::chooseCountry(const Country& country) {
    country_ = country;
    // Marks the choice as the user's own, so a later start with another default country leaves it
    // alone.
    edited_ = true;
    showCountry();
    invokeChange();
}

void FormBuilderPhoneField::openCountryDialog() {
    // Runs even when the dialog is already open; gaining the focus also folds the prefix icon away
    // through eventFilter.
    digits_->setFocus();
    if (dialog_) return;
    dialog_ = CountryListDialog::phoneCodes(this);
    connect(dialog_, &CountryListDialog::chosen, this, &FormBuilderPhoneField::chooseCountry);
    dialog_->openOver(this);
}

void FormBuilderPhoneField::showCountry() {
    countryButton_->setCountry(country_);
    const bool zeroShown = country_.isoCode == kPhoneFieldDefaultIso;
    leadingZero_->setVisible(zeroShown);
    QList<TextInputFormatter> formatters = phoneNumberInputFormatters();
    // People write the national number with its "0": the field shows that
    // one already, so a typed or pasted one is not a digit of the number.
    if (zeroShown) formatters << TextInputFormatters::leadingZerosDropped();
    // The limit comes after the dropped zeros: for Algeria a pasted "0551234567" has 10 digits,
    // loses its zero and fits the limit of 9. The other way round, the whole paste would be
    // refused.
    formatters << dzPhoneInputFormater(country_.isoCode);
    digits_->setFormatters(formatters);
}

bool FormBuilderPhoneField::eventFilter(QObject* watched, QEvent* event) {
    // isVisibleTo asks whether the icon itself was hidden inside the box, whatever the state of
    // the window around it.
    if (watched == digits_ && prefixIcon_->isVisibleTo(box_)) {
        if (event->type() == QEvent::FocusIn) animatePrefix(true);
        if (event->type() == QEvent::FocusOut) animatePrefix(false);
    }
    return FormField::eventFilter(watched, event);
}

void FormBuilderPhoneField::animatePrefix(bool collapse) {
    prefixAnimation_->stop();
    // Starting from the current width lets a focus change in mid-animation turn back without a
    // jump.
    prefixAnimation_->setStartValue(prefixIcon_->width());
    prefixAnimation_->setEndValue(collapse ? 0 : kPhoneFieldPrefixWidth);
    prefixAnimation_->setEasingCurve(collapse ? QEasingCurve::InBounce : QEasingCurve::OutBounce);
    prefixAnimation_->start();
}
