/*
 * Shows an address in a read-only line and opens the picker from it. make builds the line through
 * AddressPicker::build and keeps the opening function it is handed; the event filter on the line
 * leads a click or key to open, which asks the page's condition before calling that function. A
 * picked address goes to onPicked_ only: the line keeps its text until showAddress brings a
 * different address.
 */
#include "shared/address_picker/address_field.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "mixin/my_build_context.h"
#include "shared/address_picker/address_picker.h"
#include "shared/forms/shown_text.h"

AddressField::AddressField(QString inputName, Picked onPicked, Decorate decorate, QWidget* parent)
    : QWidget(parent),
      inputName_(std::move(inputName)),
      onPicked_(std::move(onPicked)),
      decorate_(std::move(decorate)),
      box_(new QVBoxLayout(this)) {
    box_->setContentsMargins(0, 0, 0, 0);
}

void AddressField::showAddress(const std::optional<Address>& address) {
    // shown_ starts out empty, so without made_ a first call with no address would count as
    // unchanged and no line would be made.
    if (made_ && shown_ == address) return;
    make(address);
}

void AddressField::make(const std::optional<Address>& start) {
    made_ = true;
    shown_ = start;
    if (input_) input_->parentWidget()->deleteLater();
    input_ = nullptr;
    // The builder has to run before build returns, because the decoration and text below use the
    // input_ it sets.
    QWidget* field = AddressPicker::build(
        [this](const MyBuildContext&, std::function<void()> open) -> QWidget* {
            openPicker_ = std::move(open);
            auto* line = new QWidget;
            input_ = new QLineEdit(line);
            input_->setObjectName(inputName_);
            input_->setReadOnly(true);
            input_->setCursor(Qt::PointingHandCursor);
            input_->installEventFilter(this);
            auto* column = new QVBoxLayout(line);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(input_);
            return line;
        },
        MyBuildContext(this), start,
        [this](std::optional<Address> picked) {
            // Closed without an address: the record keeps its own.
            if (picked && onPicked_) onPicked_(*picked);
        });
    if (decorate_) decorate_(input_, start);
    showRecordText(input_, start ? start->display_name.value_or(QString()) : QString());
    box_->addWidget(field);
}

void AddressField::open() {
    if (openPicker_ && (!openable_ || openable_())) openPicker_();
}

bool AddressField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            open();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) open();
        }
    }
    return QWidget::eventFilter(watched, event);
}
