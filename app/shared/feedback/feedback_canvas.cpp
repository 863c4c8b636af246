/*
 * Shows a picture scaled to fit the widget and records left-button drags over it as coloured
 * strokes. Mouse positions are converted to the picture's logical coordinates as they arrive, so
 * the screen and the export draw from the same points: painting scales the painter to the shown
 * size, while composed() draws on a copy at the picture's own density. strokesChanged goes out
 * when a stroke begins or strokes are removed, not for points added during a drag.
 */
#include "shared/feedback/feedback_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kScreenshotCornerRadius = 12;
}

FeedbackCanvas::FeedbackCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FeedbackCanvas"));
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 80);
}

void FeedbackCanvas::setScreenshot(QImage screenshot) {
    screenshot_ = std::move(screenshot);
    strokes_.clear();
    drawing_ = false;
    emit strokesChanged();
    update();
}

void FeedbackCanvas::undo() {
    if (strokes_.isEmpty()) return;
    strokes_.removeLast();
    // Ends a drag still under way; its next move would otherwise add points to the stroke before
    // the removed one.
    drawing_ = false;
    emit strokesChanged();
    update();
}

void FeedbackCanvas::clear() {
    if (strokes_.isEmpty()) return;
    strokes_.clear();
    drawing_ = false;
    emit strokesChanged();
    update();
}

QSizeF FeedbackCanvas::logicalSize() const {
    if (screenshot_.isNull()) return {};
    // A 2400 x 1500 pixel image with a ratio of 3 is 800 x 500 here.
    return QSizeF(screenshot_.size()) / screenshot_.devicePixelRatio();
}

QRectF FeedbackCanvas::pictureRect() const {
    const QSizeF picture = logicalSize();
    if (picture.isEmpty()) return {};
    const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // An 800 x 500 picture in a 400 x 400 canvas is fitted to 400 x 250 and starts 75 down.
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

QPointF FeedbackCanvas::toPicture(const QPointF& position) const {
    const QRectF shown = pictureRect();
    // Needs a visible picture, since it divides by the shown width; a press outside the picture,
    // or without one, starts no stroke. With 800 shown as 400 wide and 75 down, the scale is 2 and
    // (100, 175) becomes (200, 200).
    const qreal scale = logicalSize().width() / shown.width();
    return (position - shown.topLeft()) * scale;
}

void FeedbackCanvas::paintStrokes(QPainter& painter, const QList<Stroke>& strokes) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Stroke& stroke : strokes) {
        QPen pen(stroke.color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // A click without a move has one point, and a path of one point has no line to stroke; the
        // round cap makes this a dot.
        if (stroke.points.size() == 1) {
            painter.drawPoint(stroke.points.first());
            continue;
        }
        QPainterPath path(stroke.points.first());
        for (qsizetype i = 1; i < stroke.points.size(); ++i) path.lineTo(stroke.points.at(i));
        painter.drawPath(path);
    }
}

QImage FeedbackCanvas::composed() const {
    QImage picture = screenshot_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The strokes are in logical units, so the ratio decides their size in pixels: at 3, the pen
    // of 5 covers 15.
    picture.setDevicePixelRatio(screenshot_.devicePixelRatio());
    if (strokes_.isEmpty() || picture.isNull()) return picture;
    // The painter works in logical pixels on an image with a pixel ratio.
    QPainter painter(&picture);
    paintStrokes(painter, strokes_);
    return picture;
}

void FeedbackCanvas::paintEvent(QPaintEvent*) {
    const QRectF shown = pictureRect();
    if (shown.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(shown, kScreenshotCornerRadius, kScreenshotCornerRadius);
    // Set before the painter is moved and scaled, so the corner radius stays in widget units; the
    // clip also cuts strokes that run past the picture.
    painter.setClipPath(frame);
    painter.drawImage(shown, screenshot_);
    painter.translate(shown.topLeft());
    const qreal scale = shown.width() / logicalSize().width();
    painter.scale(scale, scale);
    paintStrokes(painter, strokes_);
}

void FeedbackCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pictureRect().contains(event->position())) return;
    drawing_ = true;
    strokes_.append({penColor_, {toPicture(event->position())}});
    emit strokesChanged();
    update();
}

void FeedbackCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Moves are not limited to the picture: a drag that leaves it goes on and keeps its outside
    // points.
    if (!drawing_ || strokes_.isEmpty()) return;
    strokes_.last().points.append(toPicture(event->position()));
    update();
}

void FeedbackCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drawing_ = false;
}
