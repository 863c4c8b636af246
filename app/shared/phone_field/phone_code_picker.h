#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "models/country.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/show_type.h"

class CountryButton;

// The small button that chooses a country for a phone search: it shows the
// United States until the pending ISO code arrives, then that country, and
// reports the arrived country and every one the user picks.
class PhoneCodePicker : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const Country&)>;

    PhoneCodePicker(QCoro::Task<QString> isoCode, OnChanged onChanged, ShowType showType = ShowType::flag,
                    QWidget* parent = nullptr);

    const Country& country() const;
    CountryButton* button() const { return button_; }
    // The open country dialog; null when none is open.
    CountryListDialog* countryDialog() const { return dialog_; }
    void openCountryDialog();

private:
    QCoro::Task<> wait(QCoro::Task<QString> isoCode);
    void choose(const Country& country);

    OnChanged onChanged_;
    CountryButton* button_;
    QPointer<CountryListDialog> dialog_;
};
