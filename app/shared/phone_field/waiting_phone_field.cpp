#include "shared/phone_field/waiting_phone_field.h"

#include <QPointer>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/pending_border.h"

WaitingPhoneField::WaitingPhoneField(FormBuilderPhoneField* field, QCoro::Task<QString> isoCode,
                                     QWidget* parent)
    : QWidget(parent), field_(field), border_(new PendingBorder(field, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border_);
    border_->setPending(true);
    engine::detach(wait(std::move(isoCode)));
}

bool WaitingPhoneField::pending() const {
    return border_->pending();
}

QCoro::Task<> WaitingPhoneField::wait(QCoro::Task<QString> isoCode) {
    QPointer<WaitingPhoneField> self(this);
    QString code;
    try {
        code = co_await isoCode;
    } catch (const std::exception&) {
        // No country by IP: the field keeps Algeria.
    }
    if (!self) co_return;
    if (!code.isEmpty()) field_->start(code);
    border_->setPending(false);
    emit settled();
}
