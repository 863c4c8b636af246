/*
 * Shows a phone field inside an animated border while a coroutine awaits a country code, then
 * restarts the field with it. The constructor launches wait() detached, and wait() ends by
 * replacing the border, which pending() reads, and then emitting settled().
 */
#include "shared/phone_field/waiting_phone_field.h"

#include <QPointer>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "shared/borders/animated_border.h"
#include "shared/borders/running_border.h"
#include "shared/phone_field/form_builder_phone_field.h"

namespace {

constexpr std::chrono::milliseconds kWaitingPhoneFieldTurn{2000};
constexpr qreal kWaitingPhoneFieldRadius = 24;

}  // namespace

WaitingPhoneField::WaitingPhoneField(FormBuilderPhoneField* field, QCoro::Task<QString> isoCode,
                                     QWidget* parent)
    : QWidget(parent),
      field_(field),
      border_(new AnimatedBorder(field, kWaitingPhoneFieldTurn, runningBorder(true, kWaitingPhoneFieldRadius),
                                 this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border_);
    engine::detach(wait(std::move(isoCode)));
}

bool WaitingPhoneField::pending() const {
    // Read from the border, not from a flag, so replacing the border changes the answer.
    return border_->border().segmentLength().has_value();
}

QCoro::Task<> WaitingPhoneField::wait(QCoro::Task<QString> isoCode) {
    QPointer<WaitingPhoneField> self(this);
    QString code;
    try {
        code = co_await isoCode;
    } catch (const std::exception&) {
        // No country by IP: the field keeps Algeria.
    }
    // The widget may have been deleted during the await, so this check comes before any member is
    // used.
    if (!self) co_return;
    if (!code.isEmpty()) field_->start(code);
    border_->setBorder(runningBorder(false, kWaitingPhoneFieldRadius));
    emit settled();
}
