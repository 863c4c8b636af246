/*
 * Paints a window button entirely by hand: a rounded background shaded by pointer state, then a
 * glyph drawn with lines from the theme's colours. Colours are fetched on each paint, so a theme
 * change needs only update(). The glyph can be swapped at run time, which lets one button serve
 * for both maximize and restore.
 */
#include "shared/window/window_button.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kWindowGlyphSize = 13;

void drawWindowGlyph(QPainter& painter, WindowButton::Glyph glyph, const QRectF& box) {
    switch (glyph) {
        case WindowButton::Glyph::minimize:
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
            break;
        case WindowButton::Glyph::maximize:
            painter.drawRect(box);
            break;
        case WindowButton::Glyph::restore: {
            // For a box 11 wide the step is 2.75: the front square spans (0, 2.75) to (8.25, 11).
            // The path then draws only the part of the back square that shows, from (2.75, 2.75)
            // up, right to (11, 0), down to (11, 8.25) and left to the front square's edge.
            const qreal step = box.width() * 0.25;
            const QRectF front = box.adjusted(0, step, -step, 0);
            painter.drawRect(front);
            QPainterPath back;
            back.moveTo(front.left() + step, front.top());
            back.lineTo(front.left() + step, box.top());
            back.lineTo(box.right(), box.top());
            back.lineTo(box.right(), front.bottom() - step);
            back.lineTo(front.right(), front.bottom() - step);
            painter.drawPath(back);
            break;
        }
        case WindowButton::Glyph::close:
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomLeft());
            break;
    }
}

}  // namespace

WindowButton::WindowButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover shade in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
}

void WindowButton::setGlyph(Glyph glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void WindowButton::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed button takes the stronger shade, 0.16, even though the pointer is over it too.
    QColor background = colors.background;
    // The pointer over a control shades it towards the text colour.
    if (isDown() || underMouse())
        background = ThemeStyleSheet::blend(background, colors.onSurface, isDown() ? 0.16 : 0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);

    QPen pen(colors.secondary, 1.2);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The box is 11 a side, which leaves room for the pen's width within 13. In a 55 by 35 button
    // it lands at (22, 12) to (33, 23).
    const QRectF box(QPointF(0, 0), QSizeF(kWindowGlyphSize - 2, kWindowGlyphSize - 2));
    drawWindowGlyph(painter, glyph_, QRectF(box.translated(QRectF(rect()).center() - box.center())));
}
