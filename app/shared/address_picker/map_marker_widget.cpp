#include "shared/address_picker/map_marker_widget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "widgets/theme_service.h"

namespace {

// The shadow needs room inside the marker's square: the face is inset by it,
// a little more below, where the shadow falls.
QRectF markerFace(const QRectF& area) {
    constexpr double side = 3.0;
    return area.adjusted(side, side - 1.5, -side, -side - 1.5);
}

}  // namespace

MapMarkerWidget::MapMarkerWidget(AppIcons::Name icon, QWidget* parent) : QWidget(parent), icon_(icon) {
    setObjectName(QStringLiteral("mapMarker"));
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MapMarkerWidget::setIcon(AppIcons::Name icon) {
    if (icon == icon_) return;
    icon_ = icon;
    update();
}

void MapMarkerWidget::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = markerFace(QRectF(rect()));
    const double radius = std::min({kRadius, face.width() / 2, face.height() / 2});

    // Elevation 5: a soft shadow dropped by half the lift, fading outwards.
    painter.setPen(Qt::NoPen);
    constexpr int kLayers = 4;
    for (int layer = kLayers; layer >= 1; --layer) {
        const double grow = kElevation * 0.5 * layer / kLayers;
        QPainterPath shadow;
        shadow.addRoundedRect(face.adjusted(-grow, -grow, grow, grow).translated(0, kElevation / 2),
                              radius + grow, radius + grow);
        painter.fillPath(shadow, QColor(0, 0, 0, 22));
    }

    QPainterPath outline;
    outline.addRoundedRect(face, radius, radius);
    painter.fillPath(outline, colors.background);

    const qreal ratio = devicePixelRatioF();
    const QPixmap glyph = AppIcons::pixmap(icon_, colors.onSurface, kIconSize, ratio);
    const QSizeF glyphSize = QSizeF(glyph.size()) / glyph.devicePixelRatio();
    painter.drawPixmap(
        QPointF(face.center().x() - glyphSize.width() / 2, face.center().y() - glyphSize.height() / 2),
        glyph);
}

void MapMarkerWidget::changeEvent(QEvent* event) {
    // The theme's brightness reaches the widgets as a palette change.
    if (event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
}
