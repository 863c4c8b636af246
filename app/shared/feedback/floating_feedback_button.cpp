/*
 * Tells a single press from a double or long one and paints the round button. Two single-shot
 * timers do the sorting: longPress_ runs while the button is held, and singlePress_ runs after a
 * release. The flag dismissed_ links the handlers, so that the release ending a long or double
 * press does not also ask for a report.
 */
#include "shared/feedback/floating_feedback_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {

// Hammer and wrench, in its emoji presentation.
const QString kFeedbackGlyph = QString::fromUtf8("\xF0\x9F\x9B\xA0\xEF\xB8\x8F");
constexpr int kFeedbackGlyphPixels = 26;

}  // namespace

FloatingFeedbackButton::FloatingFeedbackButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("FloatingFeedbackButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Repaints on enter and leave, which the hover shade in paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setText(kFeedbackGlyph);

    singlePress_.setSingleShot(true);
    singlePress_.setInterval(QApplication::doubleClickInterval());
    connect(&singlePress_, &QTimer::timeout, this, &FloatingFeedbackButton::reportRequested);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        dismissed_ = true;
        emit dismissRequested();
    });
}

// QRect's right() and bottom() are the last pixel inside, hence the + 1. In an area of 1000 by 700
// at the origin the button stands at x 894, or 50 from right to left, and y 594.
QRect FloatingFeedbackButton::placement(const QRect& area, Qt::LayoutDirection direction) {
    const int x = direction == Qt::RightToLeft ? area.left() + kMargin : area.right() + 1 - kMargin - kSize;
    const int y = area.bottom() + 1 - kMargin - kSize;
    return {x, y, kSize, kSize};
}

void FloatingFeedbackButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
    dismissed_ = false;
    longPress_.start();
    QAbstractButton::mousePressEvent(event);
}

void FloatingFeedbackButton::mouseReleaseEvent(QMouseEvent* event) {
    longPress_.stop();
    // The base class may emit clicked() here, but a report is asked for only by singlePress_
    // running out.
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || dismissed_) return;
    if (rect().contains(event->position().toPoint())) singlePress_.start();
}

// A double press arrives as press, release, double click, release. The first release has started
// singlePress_, so it is stopped here, and dismissed_ keeps the last release from starting it
// again. The base handler is not called for the left button: by default it calls
// mousePressEvent(), which would clear dismissed_ and restart longPress_.
void FloatingFeedbackButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mouseDoubleClickEvent(event);
    singlePress_.stop();
    longPress_.stop();
    dismissed_ = true;
    emit dismissRequested();
}

void FloatingFeedbackButton::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(3, 2, -3, -4);
    // A soft shadow under the disc, as floating buttons have.
    for (int step = 3; step >= 1; --step) {
        QColor shadow(0, 0, 0, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(
            disc.translated(0, step).adjusted(-step * 0.5, -step * 0.5, step * 0.5, step * 0.5));
    }
    QColor fill = colors.primaryLight;
    // A pressed button is usually under the mouse too, so the pressed shade is tested first.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.darker(106);
    painter.setBrush(fill);
    painter.drawEllipse(disc);

    painter.setFont(AppFonts::emojiFont(kFeedbackGlyphPixels));
    painter.setPen(colors.onSurface);
    painter.drawText(disc, Qt::AlignCenter, kFeedbackGlyph);
}
