#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/address.h"
#include "models/client.h"
#include "shared/address_picker/address_field.h"
#include "shared/forms/record_holder.h"

class ClientAvatar;
class ClientLegalInfo;
class ClientUnitField;
class Form;
class FormField;
class FormattedLineEdit;
class QLineEdit;
class QVBoxLayout;
class WaitingPhoneField;

// The inputs of one client: avatar, names, phone, e-mail, address, car,
// extinguisher capacity and unit, and the legal information. Every input
// replaces the edited client with a copy carrying its change; the rules run
// when the form is checked.
class ClientForm : public QWidget {
    Q_OBJECT
public:
    // value is the edited client; country gives the phone input's start country.
    ClientForm(RecordHolder<Client>* value, std::function<QCoro::Task<QString>()> country,
               QWidget* parent = nullptr);

    // The inputs show the edited client; they take input when enabled, and
    // the legal block shows with it.
    void refresh(bool enabled);

    Form* form() const { return form_; }
    ClientAvatar* avatar() const { return avatar_; }
    QLineEdit* firstName() const { return firstName_; }
    QLineEdit* lastName() const { return lastName_; }
    WaitingPhoneField* phone() const { return phone_; }
    QLineEdit* email() const { return email_; }
    QLineEdit* address() const { return address_->input(); }
    QLineEdit* carType() const { return carType_; }
    FormattedLineEdit* yearModel() const { return yearModel_; }
    QLineEdit* capacity() const { return capacity_; }
    ClientUnitField* unit() const { return unit_; }
    ClientLegalInfo* legalInfo() const { return legal_; }

private:
    void update(const Client::Changes& changes);
    QLineEdit* lineEdit(const QString& objectName);
    FormField* addField(FormField* field);
    // The client's icons on each new address line: a pin, and a clear button while there is an address.
    void decorateAddress(QLineEdit* input, const std::optional<Address>& shown);
    QWidget* pair(QWidget* start, QWidget* end);

    RecordHolder<Client>* value_;
    Form* form_;
    bool enabled_ = false;
    ClientAvatar* avatar_;
    QLineEdit* firstName_;
    QLineEdit* lastName_;
    WaitingPhoneField* phone_;
    QLineEdit* email_;
    FormField* emailField_;
    AddressField* address_;
    QLineEdit* carType_;
    FormattedLineEdit* yearModel_;
    QLineEdit* capacity_;
    ClientUnitField* unit_;
    ClientLegalInfo* legal_;
};
