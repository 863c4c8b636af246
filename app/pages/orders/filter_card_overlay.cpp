/*
 * Lays a transparent child widget over a window, holds one card at a point the caller supplies,
 * and reports presses beside the card through onDismissed. Construction shows nothing: the caller
 * fills card() and calls fitCard, which sizes the card and, while the layer is hidden, raises it
 * and starts the entrance. From then on the event filter follows the window's size and the card's
 * content.
 */
#include "pages/orders/filter_card_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <algorithm>

#include "widgets/theme_style_sheet.h"

FilterCardOverlay::FilterCardOverlay(QWidget* window, Placement placement, int width)
    : QWidget(window),
      placement_(std::move(placement)),
      at_(placement_().value_or(QPoint())),
      card_(new QFrame(this)),
      fade_(new QGraphicsOpacityEffect(card_)),
      fadeIn_(fade_, "opacity"),
      slideIn_(card_, "pos") {
    setObjectName(QStringLiteral("filterCardOverlay"));
    card_->setObjectName(QStringLiteral("filterCard"));
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    card_->setFixedWidth(width);
    setGeometry(window->rect());
    window->installEventFilter(this);
    // The card follows its content: a client chosen, a label wrapping anew.
    card_->installEventFilter(this);

    card_->setGraphicsEffect(fade_);
    // Effects do not nest: the picker's list inside fades with one of its own.
    connect(&fadeIn_, &QPropertyAnimation::finished, this, [this] {
        card_->setGraphicsEffect(nullptr);
        // Removing the effect from the card deletes it, so the pointer must not outlive it.
        fade_ = nullptr;
    });
    fadeIn_.setDuration(kEnterMs);
    fadeIn_.setStartValue(0.0);
    fadeIn_.setEndValue(1.0);
    fadeIn_.setEasingCurve(QEasingCurve::OutCubic);
    slideIn_.setDuration(kEnterMs);
    slideIn_.setStartValue(at_ - QPoint(0, kSlide));
    slideIn_.setEndValue(at_);
    slideIn_.setEasingCurve(QEasingCurve::OutCubic);
    card_->move(at_);
}

void FilterCardOverlay::fitCard() {
    card_->ensurePolished();
    int height = card_->heightForWidth(card_->width());
    // heightForWidth gives -1 when the content's height does not depend on its width.
    if (height < 0) height = card_->sizeHint().height();
    card_->setFixedHeight(std::max(height, heightFloor_));
    // A running slide owns the position; moving the card here would make it jump.
    if (slideIn_.state() != QAbstractAnimation::Running) card_->move(at_);
    if (!isVisible()) {
        raise();
        show();
        fadeIn_.start();
        slideIn_.start();
    }
}

bool FilterCardOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        at_ = placement_().value_or(at_);
        if (slideIn_.state() == QAbstractAnimation::Running) slideIn_.setEndValue(at_);
        card_->move(at_);
    }
    // The visibility check keeps layout requests that arrive while the card is being filled from
    // opening it early, since fitCard shows a hidden layer.
    if (watched == card_ && event->type() == QEvent::LayoutRequest && isVisible()) fitCard();
    return QWidget::eventFilter(watched, event);
}

void FilterCardOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (card_->geometry().contains(event->position().toPoint())) return;
    if (onDismissed) onDismissed();
}
