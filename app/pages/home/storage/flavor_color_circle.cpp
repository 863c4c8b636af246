#include "pages/home/storage/flavor_color_circle.h"

#include <QPainter>
#include <QPainterPath>

#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

const QColor kRingGrey{0xE0E0E0};

// Black on a light colour, white on a dark one, by how bright it looks
// (pure yellow is light though its lightness is a half).
QColor inkOn(const QColor& color) {
    const double brightness = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
    return brightness > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

FlavorColorCircle::FlavorColorCircle(int diameter, bool withBrush, QWidget* parent)
    : QAbstractButton(parent), diameter_(diameter), withBrush_(withBrush) {
    setFixedSize(diameter, diameter);
    setCursor(withBrush ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FlavorColorCircle::setColor(std::optional<QColor> color) {
    if (color == color_) return;
    color_ = std::move(color);
    update();
}

bool FlavorColorCircle::hitButton(const QPoint& pos) const {
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = QPointF(pos) - centre;
    return QPointF::dotProduct(offset, offset) <= diameter_ * diameter_ / 4.0;
}

void FlavorColorCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0);
    if (color_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*color_);
        painter.drawEllipse(ring);
    }
    painter.setPen(QPen(kRingGrey, kRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (isChecked() && color_) {
        // A mark that reads on light and dark colours alike.
        const QColor mark = inkOn(*color_);
        const int side = diameter_ / 2;
        painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                           AppIcons::pixmap(AppIcons::Name::check, mark, side, devicePixelRatioF()));
    }
    if (withBrush_) {
        const int side = diameter_ / 2;
        // Over a colour, the shade that reads on it; with none, the theme's
        // secondary text colour, which reads on the page in either theme.
        const QColor ink = color_ ? inkOn(*color_) : ThemeService::baseTheme().colors.secondaryText;
        const QPixmap brush = AppIcons::pixmap(AppIcons::Name::brush, ink, side, devicePixelRatioF());
        painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), brush);
    }
}
