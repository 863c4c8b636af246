#include "shared/text/fitting_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent), given_(font()) {
    setTextFormat(Qt::PlainText);
}

int FittingLabel::textWidth(const QFont& font) const {
    // A pixel of slack: the advance of a bold run can round up when drawn.
    return QFontMetrics(font).horizontalAdvance(text()) + 1;
}

QSize FittingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {textWidth(given_) + margins.left() + margins.right(),
            QFontMetrics(given_).height() + margins.top() + margins.bottom()};
}

QSize FittingLabel::minimumSizeHint() const {
    const QSize full = sizeHint();
    return {int(std::ceil(full.width() * kSmallestShare)), full.height()};
}

void FittingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A font set from outside is the one to fit from; the shrunk ones are
    // ours, also when a style sheet polishes the label again with one of them.
    if (event->type() == QEvent::FontChange && !fitting_ && font() != fitted_) {
        given_ = font();
        updateGeometry();
        fit();
    }
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::paintEvent(QPaintEvent* event) {
    // The text may have changed since the last resize.
    fit();
    QLabel::paintEvent(event);
}

void FittingLabel::fit() {
    const int room = contentsRect().width();
    QFont fitted = given_;
    const int full = textWidth(given_);
    if (room > 0 && full > room) {
        const qreal given = given_.pixelSize() > 0 ? given_.pixelSize() : QFontInfo(given_).pixelSize();
        qreal size = std::max(given * kSmallestShare, std::floor(given * room / full));
        fitted.setPixelSize(int(size));
        // Text widths do not scale exactly with the size: step down until it fits.
        while (size > given * kSmallestShare && textWidth(fitted) > room) fitted.setPixelSize(int(--size));
    }
    if (fitted == font()) return;
    fitted_ = fitted;
    fitting_ = true;
    setFont(fitted);
    fitting_ = false;
}
