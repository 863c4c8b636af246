/*
 * Cross-fades an icon painted by the button with a logo widget lying on top of it. One number from
 * 0 to 1 drives both: setBusy() animates it, and showFace() applies each step to the logo's
 * opacity and repaints the icon with the remainder, so at 0.3 the icon has 0.7.
 */
#include "shared/logo_fade_button.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include "shared/loading_logo.h"

LogoFadeButton::LogoFadeButton(int fadeMs, int logoSize, QWidget* parent)
    : QToolButton(parent),
      logo_(new LoadingLogo(LoadingLogoType::gif, logoSize, logoSize, this)),
      logoFade_(new QGraphicsOpacityEffect(logo_)),
      fade_(new QVariantAnimation(this)) {
    // The logo covers part of the button, whose clicks must pass through it.
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_->setGraphicsEffect(logoFade_);
    fade_->setDuration(fadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showFace(value.toReal()); });
    showFace(0);
}

void LogoFadeButton::setFace(const QIcon& face) {
    face_ = face;
    update();
}

void LogoFadeButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    fade_->stop();
    // Starting from the present value avoids a jump when the direction turns midway: stopped at
    // 0.4, the fade runs from 0.4 back to 0.
    fade_->setStartValue(busyness_);
    fade_->setEndValue(busy ? 1.0 : 0.0);
    fade_->start();
}

void LogoFadeButton::showFace(qreal busyness) {
    busyness_ = busyness;
    logoFade_->setOpacity(busyness);
    logo_->setVisible(busyness > 0);
    update();
}

void LogoFadeButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (busyness_ >= 1 || face_.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(1 - busyness_);
    const QSize size = iconSize();
    face_.paint(&painter, QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void LogoFadeButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    logo_->move((width() - logo_->width()) / 2, (height() - logo_->height()) / 2);
}
