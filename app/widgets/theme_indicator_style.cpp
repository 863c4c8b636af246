/*
 * Paints the check box and radio button indicators itself and leaves everything else to the Fusion
 * style it wraps. drawPrimitive() picks the drawing function, and both functions share the same
 * square geometry and the same outline and fill colours. The colours are read from the option's
 * palette at each paint, so a new palette shows without replacing the style.
 */
#include "widgets/theme_indicator_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Unchecked outlines at the Material emphasis of inactive controls.
constexpr double kOutlineOpacity = 0.6;

// Only enabled outlines are softened; a disabled one keeps the palette's text colour with its own
// alpha.
QColor indicatorOutline(const QStyleOption& option) {
    QColor color = option.palette.color(QPalette::Text);
    if (option.state & QStyle::State_Enabled) color.setAlphaF(kOutlineOpacity);
    return color;
}

// Disabled indicators that are on take the disabled text colour instead of the highlight, so they
// do not look active.
QColor indicatorFill(const QStyleOption& option) {
    return option.state & QStyle::State_Enabled ? option.palette.color(QPalette::Highlight)
                                                : option.palette.color(QPalette::Disabled, QPalette::Text);
}

// The largest square centred in the option's rectangle, inset for a 2 px line.
QRectF indicatorSquare(const QStyleOption& option) {
    // A pen is centred on its path, so 1 px falls outside on each side: an 18 px high rectangle
    // gives a 16 px square whose line reaches exactly 18 px.
    const qreal side = qMin(option.rect.width(), option.rect.height()) - 2.0;
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(option.rect).center());
    return square;
}

void drawCheckBox(const QStyleOption& option, QPainter& painter) {
    const QRectF box = indicatorSquare(option);
    // The partly checked state counts as on here, so it gets the filled box and then a dash
    // instead of a tick.
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    if (!on) {
        painter.setPen(QPen(indicatorOutline(option), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 2, 2);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(indicatorFill(option));
    // There is no pen now, so the box grows by 1 px on each side to end where the outer edge of
    // the unchecked outline does.
    painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 2, 2);
    painter.setPen(QPen(option.palette.color(QPalette::HighlightedText), 2.0, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    const qreal s = box.width();
    if (option.state & QStyle::State_NoChange) {
        painter.drawLine(QPointF(box.left() + s * 0.25, box.center().y()),
                         QPointF(box.right() - s * 0.25, box.center().y()));
        return;
    }
    // The points are shares of the side: with s = 16 the tick runs from (3.5, 8.3) down to (6.7,
    // 11.5) and up to (12.5, 4.8), measured from the box's corner.
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.22, box.top() + s * 0.52);
    tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.72);
    tick.lineTo(box.left() + s * 0.78, box.top() + s * 0.30);
    painter.drawPath(tick);
}

void drawRadioButton(const QStyleOption& option, QPainter& painter) {
    const QRectF ring = indicatorSquare(option);
    const bool on = option.state & QStyle::State_On;
    painter.setPen(QPen(on ? indicatorFill(option) : indicatorOutline(option), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (!on) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(indicatorFill(option));
    // The dot is half as wide as the ring, and drawEllipse takes radii: a 16 px ring gets an 8 px
    // dot of radius 4.
    const qreal dot = ring.width() / 2.0;
    painter.drawEllipse(ring.center(), dot / 2.0, dot / 2.0);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style given to it.
ThemeIndicatorStyle::ThemeIndicatorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ThemeIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                        QPainter* painter, const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The painter belongs to the caller, so the pen, brush and render hint changed below must be
    // put back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorCheckBox)
        drawCheckBox(*option, *painter);
    else
        drawRadioButton(*option, *painter);
    painter->restore();
}
