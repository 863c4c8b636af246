/*
 * Hides the parent's content under an opaque background, a base colour and a moving band of light.
 * An endless animation running from 0 to 1 requests the repaints, and paintEvent turns its current
 * value into the band's position. An event filter follows the parent's size, while showing and
 * hiding start, resume and pause the animation.
 */
#include "shared/shimmer_overlay.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include "shared/my_shimmer.h"

// The parent must not be null, as its rectangle and event filter are used right away.
ShimmerOverlay::ShimmerOverlay(QWidget* parent) : QWidget(parent), sweep_(new QVariantAnimation(this)) {
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(kSweepMs);
    sweep_->setLoopCount(-1);
    connect(sweep_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    // Lies above the siblings that exist now; ones added later are stacked over it.
    raise();
}

bool ShimmerOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Always the parent's whole area.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ShimmerOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The page's background first, so the content underneath does not show
    // through the translucent base.
    painter.fillRect(rect(), palette().window());
    painter.fillRect(rect(), MyShimmer::baseColor());

    const qreal band = qMax<qreal>(width() / 2.0, 1.0);
    // From just before the line start to just past the line end.
    qreal centre = -band / 2 + sweep_->currentValue().toReal() * (width() + band);
    if (layoutDirection() == Qt::RightToLeft) centre = width() - centre;

    QColor clear = MyShimmer::highlightColor();
    clear.setAlpha(0);
    QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.35, MyShimmer::highlightColor());
    gradient.setColorAt(0.65, MyShimmer::highlightColor());
    gradient.setColorAt(1, clear);
    painter.fillRect(QRectF(centre - band / 2, 0, band, height()), gradient);
}

// Hidden placeholders cost nothing.
void ShimmerOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A paused sweep goes on from where hideEvent left it; only the first showing starts it from
    // 0.
    if (sweep_->state() == QAbstractAnimation::Paused)
        sweep_->resume();
    else if (sweep_->state() == QAbstractAnimation::Stopped)
        sweep_->start();
}

void ShimmerOverlay::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (sweep_->state() == QAbstractAnimation::Running) sweep_->pause();
}
