/*
 * Clips a child by placing it at full size inside a narrower viewport. A change of value, size or
 * layout direction leads to place(), which moves both widgets together, while size queries go
 * straight to the child, so the value never affects the layout.
 */
#include "shared/sized_effect.h"

#include <QEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>

SizedEffect::SizedEffect(QWidget* child, std::optional<Qt::Alignment> alignment, qreal value, QWidget* parent)
    : QWidget(parent), viewport_(new QWidget(this)), child_(child), alignment_(alignment), value_(value) {
    // The child sits in a viewport as wide as the part shown, which clips the rest.
    child->setParent(viewport_);
    setSizePolicy(child->sizePolicy());
    place();
}

void SizedEffect::setValue(qreal value) {
    if (value == value_) return;
    value_ = value;
    place();
}

QRect SizedEffect::shownRect() const {
    // Clamped because an easing curve may overshoot 0 to 1; value_ itself keeps the raw number.
    const int shown = int(std::lround(width() * std::clamp(value_, 0.0, 1.0)));
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment_.value_or(Qt::AlignLeading)) &
        Qt::AlignHorizontal_Mask;
    int left = 0;
    if (horizontal & Qt::AlignRight)
        left = width() - shown;
    else if (horizontal & Qt::AlignHCenter)
        left = (width() - shown) / 2;
    return {left, 0, shown, height()};
}

void SizedEffect::place() {
    const QRect shown = shownRect();
    viewport_->setGeometry(shown);
    // The offset cancels the viewport's own: at width 200, value 0.25 and right alignment the
    // viewport starts at 150 and the child at -150, so the child stands still while the visible
    // part grows.
    child_->setGeometry(-shown.left(), 0, width(), height());
}

QSize SizedEffect::sizeHint() const {
    return child_->sizeHint();
}

QSize SizedEffect::minimumSizeHint() const {
    return child_->minimumSizeHint();
}

bool SizedEffect::hasHeightForWidth() const {
    return child_->hasHeightForWidth();
}

int SizedEffect::heightForWidth(int width) const {
    return child_->heightForWidth(width);
}

void SizedEffect::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SizedEffect::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) place();
}
