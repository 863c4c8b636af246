/*
 * Joins a spin box with a minus and a plus button that step it. Each change of the value, typed or
 * stepped, comes back through valueChanged to followBounds, which greys out the button that has
 * nowhere left to go. A count set by the program goes through showCount, which keeps that signal
 * quiet and updates the buttons itself.
 */
#include "pages/store/count_stepper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "utils/app_icons.h"
#include "widgets/theme_service.h"

CountStepper::CountStepper(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), count_(new QSpinBox(this)), down_(new QToolButton(this)), up_(new QToolButton(this)) {
    count_->setRange(minimum, maximum);
    count_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    count_->setAlignment(Qt::AlignCenter);
    for (QToolButton* button : {down_, up_}) {
        button->setAutoRaise(true);
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setIconSize({22, 22});
        button->setCursor(Qt::PointingHandCursor);
    }
    down_->setObjectName(QStringLiteral("countDown"));
    up_->setObjectName(QStringLiteral("countUp"));
    connect(down_, &QToolButton::clicked, count_, &QSpinBox::stepDown);
    connect(up_, &QToolButton::clicked, count_, &QSpinBox::stepUp);
    connect(count_, &QSpinBox::valueChanged, this, &CountStepper::followBounds);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(down_);
    row->addWidget(count_, 1);
    row->addWidget(up_);
    // setRange may already have moved the value, say from 0 to a minimum of 1, before valueChanged
    // was connected, so the buttons need this first update.
    followBounds();
    applyLook();
}

void CountStepper::showCount(int count) {
    // The blocker also silences the connection to followBounds, hence the direct call below. A
    // count outside the range is brought to the nearest bound by setValue.
    const QSignalBlocker quiet(count_);
    count_->setValue(count);
    followBounds();
}

void CountStepper::followBounds() {
    down_->setEnabled(count_->value() > count_->minimum());
    up_->setEnabled(count_->value() < count_->maximum());
}

void CountStepper::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icons are pixmaps with the colours drawn in, so they don't follow a new palette by
    // themselves.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void CountStepper::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    for (const auto& [button, name] :
         {std::pair(down_, AppIcons::Name::remove), std::pair(up_, AppIcons::Name::add)}) {
        QIcon icon;
        icon.addPixmap(AppIcons::pixmap(name, colors.primary, 22, devicePixelRatioF()), QIcon::Normal);
        icon.addPixmap(AppIcons::pixmap(name, colors.hint, 22, devicePixelRatioF()), QIcon::Disabled);
        button->setIcon(icon);
    }
}
