/*
 * Draws a fixed rounded outline and, while pending, a moving segment over it. setPending starts or
 * stops an endless animation whose value runs from 0 to 1; each step only asks for a repaint, and
 * paintEvent turns the current value into the segment's position.
 */
#include "shared/phone_field/pending_border.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "services/theme_service.h"

PendingBorder::PendingBorder(QWidget* child, QWidget* parent)
    : QWidget(parent), cycle_(new QVariantAnimation(this)) {
    auto* layout = new QVBoxLayout(this);
    // 3 + 24 / 4 = 9 px on each side keeps the child clear of the stroke.
    const int inset = kWidth + kRadius / 4;
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(child);
    cycle_->setStartValue(0.0);
    cycle_->setEndValue(1.0);
    cycle_->setDuration(2000);
    cycle_->setLoopCount(-1);
    connect(cycle_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PendingBorder::setPending(bool pending) {
    pending_ = pending;
    if (pending)
        cycle_->start();
    else
        cycle_->stop();
    update();
}

void PendingBorder::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half a pen width to stay inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    QPainterPath path;
    path.addRoundedRect(frame, kRadius, kRadius);
    painter.setPen(QPen(colors.primary, kWidth));
    painter.drawPath(path);
    if (!pending_) return;
    // A dash of half the length and a gap of the other half, shifted along
    // the path as the cycle runs; dash lengths count in pen widths.
    const qreal half = path.length() / 2 / kWidth;
    QPen segment(colors.secondary, kWidth, Qt::CustomDashLine, Qt::FlatCap);
    segment.setDashPattern({half, half});
    // One cycle shifts the pattern by its full length, so the loop has no visible seam. A 600 px
    // path gives half = 100; at 0.5 the offset is -100, half way round.
    segment.setDashOffset(-cycle_->currentValue().toReal() * 2 * half);
    painter.setPen(segment);
    painter.drawPath(path);
}
