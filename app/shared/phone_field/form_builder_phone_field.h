#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>

#include "models/country.h"
#include "shared/forms/form_field.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/field_decoration.h"
#include "shared/phone_field/text_input_formatter.h"

class QLabel;
class QVariantAnimation;
class CountryButton;

class FormattedLineEdit;
class PhoneInputBox;
class WaitingPhoneField;

// The form field of a phone number in international form ("+", the
// dialling code, the national digits): a country button and a digits box,
// laid out left to right in every language. Its value is empty while the
// digits box is, else "+" + the chosen country's dialling code + the digits.
class FormBuilderPhoneField : public FormField {
    Q_OBJECT
public:
    struct Options {
        bool enabled = true;
        QString initialValue;
        std::function<void(const QString&)> onChanged;
        // Checked before the phone-number rules; its message wins.
        Validator validator;
    };

    // An ISO code the country table does not hold starts with Algeria.
    FormBuilderPhoneField(QString name, FieldDecoration decoration, const QString& isoCode, Options options,
                          QWidget* parent = nullptr);

    // The field, shown at once with Algeria, inside a frame that runs while
    // the ISO code is pending; the field starts again with the code once it
    // has arrived (Algeria when it fails or gives nothing).
    static WaitingPhoneField* waitForCounteryFormBuilderPhoneField(QCoro::Task<QString> isoCode,
                                                                   FieldDecoration decoration, QString name,
                                                                   Options options);
    // At most 9 digits for Algeria ("DZ"), 10 for every other country.
    static TextInputFormatter dzPhoneInputFormater(const QString& isoCode);
    // Digits only, on a single line.
    static QList<TextInputFormatter> phoneNumberInputFormatters();

    QString fullNumber() const;
    // The value becomes fullNumber, and onChanged hears it.
    void invokeChange();
    // Starts again from that default country and the initial value; an
    // edit the user already made is kept.
    void start(const QString& isoCode);
    // Shows a number stored elsewhere in place of the one the field holds,
    // as its new initial value.
    void showNumber(const QString& number);

    const Country& country() const { return country_; }
    // As a choice in the country dialog: the digits stay, the code changes.
    void chooseCountry(const Country& country);
    void openCountryDialog();

    CountryButton* countryButton() const { return countryButton_; }
    FormattedLineEdit* digitsBox() const { return digits_; }
    QLabel* leadingZero() const { return leadingZero_; }
    QLabel* prefixIcon() const { return prefixIcon_; }
    // The open country dialog; null when none is open.
    CountryListDialog* countryDialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QList<Validator> rulesOf(const Validator& validator);
    void showCountry();
    void animatePrefix(bool collapse);

    Options options_;
    QString value_;
    Country country_;
    QString defaultIso_;
    bool edited_ = false;
    PhoneInputBox* box_;
    QLabel* prefixIcon_;
    CountryButton* countryButton_;
    QLabel* leadingZero_;
    FormattedLineEdit* digits_;
    QVariantAnimation* prefixAnimation_;
    QPointer<CountryListDialog> dialog_;
};
