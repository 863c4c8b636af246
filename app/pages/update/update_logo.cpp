/*
 * Paints a logo on a disc with a pulsing halo behind it and an error badge at its rim, in the
 * current theme's colours. A looping animation drives only the halo, but its steps repaint the
 * whole widget. The parts are painted from back to front, so the disc hides the halo's inner area
 * and the badge covers the disc's edge.
 */
#include "pages/update/update_logo.h"

#include <QPainter>

#include "utils/app_icons.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"

UpdateLogo::UpdateLogo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("updateLogo"));
    setFixedSize(kSide, kSide);
    halo_.setStartValue(0.0);
    halo_.setEndValue(1.0);
    halo_.setDuration(kHaloMs);
    halo_.setLoopCount(-1);
    halo_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&halo_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    halo_.start();
}

void UpdateLogo::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    const double disc = kLogoSide / 2.0 + 12;

    // The halo grows from the disc outwards while it fades.
    const double grown = halo_.currentValue().toDouble();
    QColor halo = colors.primary;
    halo.setAlphaF(0.25 * (1.0 - grown));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    // The disc's radius is 56 and half the widget is 70, so the halo runs from 56 to 70 and never
    // leaves the widget.
    const double haloRadius = disc + grown * (kSide / 2.0 - disc);
    painter.drawEllipse(centre, haloRadius, haloRadius);

    painter.setBrush(colors.surface);
    painter.setPen(QPen(colors.border, 1));
    painter.drawEllipse(centre, disc, disc);
    // Loaded at the first paint and then shared by the later paints of all instances.
    static const QPixmap logo(Assets::path(QStringLiteral("logo.png")));
    const QRectF logoArea(centre.x() - kLogoSide / 2.0, centre.y() - kLogoSide / 2.0, kLogoSide, kLogoSide);
    painter.drawPixmap(logoArea, logo, logo.rect());

    // The badge sits on the disc's lower end side.
    const double badge = 30;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // 0.7 is close to the cosine of 45 degrees, so the badge's centre lies about on the rim, 39.2
    // across and 39.2 down.
    const QPointF badgeCentre(centre.x() + (rtl ? -1 : 1) * disc * 0.7, centre.y() + disc * 0.7);
    painter.setPen(QPen(colors.surface, 3));
    painter.setBrush(colors.error);
    painter.drawEllipse(badgeCentre, badge / 2.0, badge / 2.0);
    const QRectF glyph(badgeCentre.x() - 9, badgeCentre.y() - 9, 18, 18);
    // The source rectangle counts the pixmap's own pixels: 36 by 36 at a ratio of 2, drawn into 18
    // by 18.
    painter.drawPixmap(
        glyph, AppIcons::pixmap(AppIcons::Name::priorityHigh, colors.onError, 18, devicePixelRatioF()),
        QRectF(0, 0, 18 * devicePixelRatioF(), 18 * devicePixelRatioF()));
}
