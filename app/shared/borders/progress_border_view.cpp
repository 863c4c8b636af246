#include "shared/borders/progress_border_view.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

ProgressBorderView::ProgressBorderView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ProgressBorderView::setPainter(const ProgressBorderPainter& painter) {
    if (!painter.shouldRepaint(painter_)) return;
    const QRegion dirty = bandOf(painter_.border()) + bandOf(painter.border());
    painter_ = painter;
    update(dirty);
}

QRegion ProgressBorderView::bandOf(const ProgressBorder& border) const {
    const BorderRadius& r = border.borderRadius();
    const qreal corner = std::max({r.topLeft, r.topRight, r.bottomRight, r.bottomLeft});
    // The stroke reaches its width (and a pixel of smoothing) in from the
    // edge; along a round corner the outline bends in by up to a third of the radius.
    const int depth = qCeil(border.side().width * 2 + corner / 3) + 2;
    const QRect whole = rect();
    if (whole.width() <= 2 * depth || whole.height() <= 2 * depth) return whole;
    return QRegion(whole) - QRegion(whole.adjusted(depth, depth, -depth, -depth));
}

void ProgressBorderView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    painter_.paint(canvas, size(), layoutDirection());
}
