/*
 * Shows a country button at once and updates it from two sources, the awaited ISO code and the
 * dialog. Both end in choose, which sets the button before calling onChanged_. The button holds
 * the only copy of the current country.
 */
#include "shared/phone_field/phone_code_picker.h"

#include <QHBoxLayout>

#include "engine/async/detach.h"
#include "models/country_table.h"
#include "shared/phone_field/country_button.h"
#include "shared/phone_field/country_list_dialog.h"

PhoneCodePicker::PhoneCodePicker(QCoro::Task<QString> isoCode, OnChanged onChanged, ShowType, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), button_(new CountryButton(10, false, this)) {
    button_->setObjectName(QStringLiteral("phoneCodePickerButton"));
    button_->setCountry(*CountryTable::byIsoCode(QStringLiteral("US")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, &PhoneCodePicker::openCountryDialog);
    // Started last: a QCoro task runs at once until it first suspends, so choose may need the
    // button already.
    engine::detach(wait(std::move(isoCode)));
}

const Country& PhoneCodePicker::country() const {
    return button_->country();
}

void PhoneCodePicker::openCountryDialog() {
    if (dialog_) return;
    dialog_ = CountryListDialog::phoneCodes(this);
    connect(dialog_, &CountryListDialog::chosen, this, &PhoneCodePicker::choose);
    dialog_->openOver(this);
}

QCoro::Task<> PhoneCodePicker::wait(QCoro::Task<QString> isoCode) {
    QPointer<PhoneCodePicker> self(this);
    QString code;
    try {
        code = co_await isoCode;
    } catch (const std::exception&) {
        // No country by IP: the picker keeps its first country.
    }
    // The picker may be destroyed during the wait; self is then null and no member may be touched.
    if (!self) co_return;
    // After a failure code is still empty, and a code the table does not hold changes nothing and
    // reports nothing.
    const std::optional<Country> arrived = CountryTable::byIsoCode(code);
    if (arrived) choose(*arrived);
}

void PhoneCodePicker::choose(const Country& country) {
    button_->setCountry(country);
    if (onChanged_) onChanged_(country);
}
