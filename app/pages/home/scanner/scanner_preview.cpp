/*
 * Draws a scan window over the camera picture: blur and dimming around it, four corner marks on
 * its edge and a moving line inside. One looping animation drives the line; its value changes ask
 * for a repaint, and painting reads the animation's current value, so no separate position is
 * kept. The animation is started by the show event and stopped by the hide event. paintOver
 * computes the window once and hands the same rectangle to its three steps, so they agree on it.
 */
#include "pages/home/scanner/scanner_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "widgets/theme_service.h"

namespace {

constexpr double kScanWindowShare = 0.7;
constexpr double kScanWindowMax = 300;
constexpr double kCornerLength = 28;
constexpr double kCornerWidth = 5;
// How much smaller the picture is drawn before it is stretched back: the stretch is the blur.
constexpr int kBlurShrink = 24;

}  // namespace

ScannerPreview::ScannerPreview(QWidget* parent) : FramePreview(parent) {
    setObjectName(QStringLiteral("scannerPreview"));
    // Down in the first half, back up in the second.
    sweep_.setDuration(int(2 * kSweep.count()));
    sweep_.setStartValue(0.0);
    sweep_.setKeyValueAt(0.5, 1.0);
    // Equal to the start value, so the endless loop restarts without a jump.
    sweep_.setEndValue(0.0);
    sweep_.setEasingCurve(QEasingCurve::InOutSine);
    sweep_.setLoopCount(-1);
    connect(&sweep_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QRectF ScannerPreview::scanWindow() const {
    // The shorter side decides, up to the cap: 400 x 800 gives 400 * 0.7 = 280, while 600 x 800
    // would give 420 and is held at 300.
    const double side = std::min(kScanWindowMax, std::min(width(), height()) * kScanWindowShare);
    return QRectF((width() - side) / 2, (height() - side) * 0.42, side, side);
}

void ScannerPreview::showEvent(QShowEvent* event) {
    FramePreview::showEvent(event);
    // Does nothing while the animation already runs; after a stop it begins again from the top.
    sweep_.start();
}

void ScannerPreview::hideEvent(QHideEvent* event) {
    sweep_.stop();
    FramePreview::hideEvent(event);
}

void ScannerPreview::paintOver(QPainter& painter) {
    const QRectF window = scanWindow();
    // The dimming comes first, because the corner strokes lie half outside the window and would be
    // darkened by it.
    paintBlurredOutside(painter, window);
    paintCorners(painter, window);
    paintScanLine(painter, window);
}

void ScannerPreview::paintBlurredOutside(QPainter& painter, const QRectF& window) {
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath hole;
    hole.addRoundedRect(window, 12, 12);
    outside = outside.subtracted(hole);
    painter.save();
    painter.setClipPath(outside);
    if (!frame().isNull()) {
        // A 1920 x 1080 frame becomes 80 x 45. The lower bound of 1 keeps a frame under 24 pixels
        // from shrinking to nothing.
        const QImage small = frame().scaled(std::max(1, frame().width() / kBlurShrink),
                                            std::max(1, frame().height() / kBlurShrink),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frameRect(), small);
    }
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    // Also drops the clip, which would otherwise hide the scan line inside the window.
    painter.restore();
}

void ScannerPreview::paintCorners(QPainter& painter, const QRectF& window) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double l = kCornerLength;
    const QPointF corners[] = {window.topLeft(), window.topRight(), window.bottomRight(),
                               window.bottomLeft()};
    // Matched by index with corners, pointing inward: at the top right the path starts 28 below
    // the corner, passes through it and ends 28 to its left.
    const QPointF along[] = {{l, 0}, {-l, 0}, {-l, 0}, {l, 0}};
    const QPointF down[] = {{0, l}, {0, l}, {0, -l}, {0, -l}};
    QPainterPath marks;
    for (int i = 0; i < 4; ++i) {
        marks.moveTo(corners[i] + down[i]);
        marks.lineTo(corners[i]);
        marks.lineTo(corners[i] + along[i]);
    }
    // A soft dark edge keeps the white marks visible over a light scene.
    painter.setPen(QPen(QColor(0, 0, 0, 90), kCornerWidth + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(marks);
    painter.setPen(QPen(Qt::white, kCornerWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(marks);
    painter.restore();
}

void ScannerPreview::paintScanLine(QPainter& painter, const QRectF& window) {
    const double at = sweep_.currentValue().isValid() ? sweep_.currentValue().toDouble() : 0.0;
    // Keeps 8 pixels from both edges: in a window 280 high the line runs from 8 to 272 below the
    // top.
    const double y = window.top() + 8 + at * (window.height() - 16);
    const QColor line = ThemeService::baseTheme().colors.primary;
    QLinearGradient fade(window.left(), 0, window.right(), 0);
    QColor clear = line;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.5, line);
    fade.setColorAt(1, clear);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(window.left() + 8, y - 1.5, window.width() - 16, 3), fade);
    painter.restore();
}
