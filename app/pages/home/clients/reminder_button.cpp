/*
 * Cross-fades a bell and a moving logo on one button. setBusy runs the animation, whose steps go
 * through showFace: it stores the mix in busyness_, sets the logo's opacity and asks for a
 * repaint, in which paintEvent draws the bell with the remaining opacity.
 */
#include "pages/home/clients/reminder_button.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include "shared/loading_logo.h"

ReminderButton::ReminderButton(QWidget* parent)
    : QToolButton(parent),
      logo_(new LoadingLogo(LoadingLogoType::gif, kLogoSize, kLogoSize, this)),
      logoFade_(new QGraphicsOpacityEffect(logo_)),
      fade_(new QVariantAnimation(this)) {
    // The logo lies over the button, so clicks must pass through it.
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_->setGraphicsEffect(logoFade_);
    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showFace(value.toReal()); });
    showFace(0);
}

void ReminderButton::setBell(const QIcon& bell) {
    bell_ = bell;
    update();
}

void ReminderButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    fade_->stop();
    // Starts from the mix on show, so turning back midway does not jump: stopped at 0.4, the fade
    // runs from 0.4 to 0.
    fade_->setStartValue(busyness_);
    fade_->setEndValue(busy ? 1.0 : 0.0);
    fade_->start();
}

void ReminderButton::showFace(qreal busyness) {
    busyness_ = busyness;
    logoFade_->setOpacity(busyness);
    logo_->setVisible(busyness > 0);
    update();
}

void ReminderButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (busyness_ >= 1 || bell_.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(1 - busyness_);
    const QSize size = iconSize();
    bell_.paint(&painter, QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void ReminderButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    // No layout holds the logo, so it is centred again at each new size.
    logo_->move((width() - logo_->width()) / 2, (height() - logo_->height()) / 2);
}
