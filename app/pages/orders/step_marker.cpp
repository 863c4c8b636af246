/*
 * Paints one numbered step as a filled disc, or as an outlined ring when the step failed. The
 * number, state and active flag are set once in the constructor, and each paint works from them
 * and the current base theme, so nothing drawn is cached here. The error branch returns before the
 * active flag is looked at, so a failed step looks the same whether active or not.
 */
#include "pages/orders/step_marker.h"

#include <QPainter>

#include "utils/app_icons.h"
#include "widgets/theme_service.h"

using OrderSteps::StepState;

namespace {
constexpr qreal kErrorRing = 2;
constexpr int kGlyph = 16;
}  // namespace

// The fixed size keeps a layout from stretching the circle into an oval, and mouse events pass
// through to the widget beneath.
StepMarker::StepMarker(int number, StepState state, bool active, QWidget* parent)
    : QWidget(parent), number_(number), state_(state), active_(active) {
    setFixedSize(kDiameter, kDiameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StepMarker::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeService::baseTheme().colors;
    // The pen is centred on the outline, so the circle is inset by half its width: in a 24 px
    // widget it is 22 px across, and the 2 px ring reaches the edge without being clipped.
    const QRectF circle =
        QRectF(rect()).adjusted(kErrorRing / 2, kErrorRing / 2, -kErrorRing / 2, -kErrorRing / 2);
    // Centres the glyph: (24 - 16) / 2 leaves 4 px on each side.
    const QRect glyph((width() - kGlyph) / 2, (height() - kGlyph) / 2, kGlyph, kGlyph);
    if (state_ == StepState::error) {
        painter.setPen(QPen(colors.error, kErrorRing));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        painter.drawPixmap(
            glyph, AppIcons::pixmap(AppIcons::Name::close, colors.error, kGlyph, devicePixelRatioF()));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(active_ ? colors.primary : colors.hint);
    painter.drawEllipse(circle);
    const QColor ink = colors.onPrimary;
    if (state_ == StepState::complete) {
        painter.drawPixmap(glyph, AppIcons::pixmap(AppIcons::Name::check, ink, kGlyph, devicePixelRatioF()));
        return;
    }
    QFont digits = font();
    digits.setPixelSize(12);
    digits.setBold(true);
    painter.setFont(digits);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
}
