#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/country.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/field_decoration.h"

class QLabel;
class QLineEdit;

// The read-only field of a store's or product's currency, chosen through
// the countries that use it: the first country of the table with the given
// code shows its flag, currency name, code and symbol. It keeps no choice of
// its own: the caller stores the chosen country's currency and makes the
// field again. Only managers and above may open it.
class CurrencyPicker : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const Country&)>;

    // A code the table does not hold shows as no currency.
    CurrencyPicker(const QString& currencyCode, FieldDecoration decoration, OnChanged onChanged,
                   QWidget* parent = nullptr);

    const std::optional<Country>& country() const { return country_; }
    QLabel* flagBox() const { return flag_; }
    QLineEdit* nameBox() const { return name_; }
    QLabel* codeSuffix() const { return code_; }
    QLabel* symbolBox() const { return symbol_; }
    // The open currency dialog; null when none is open.
    CountryListDialog* currencyDialog() const { return dialog_; }
    // Opens the dialog when the field is enabled.
    void openCurrencyDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Country> country_;
    OnChanged onChanged_;
    QLabel* flag_;
    QLineEdit* name_;
    QLabel* code_;
    QLabel* symbol_;
    QPointer<CountryListDialog> dialog_;
};
