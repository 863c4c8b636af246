#include "shared/drawer/drawer_child_card.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "shared/drawer/drawer_metrics.h"
#include "widgets/theme_service.h"

DrawerChildCard::DrawerChildCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrawerChildCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* DrawerChildCard::setChild(QWidget* child) {
    QWidget* old = child_;
    if (old == child) return nullptr;
    if (old) {
        layout()->removeWidget(old);
        // The caller keeps the old child: it leaves the card, not the program.
        // One the new child has already taken in stays where it is.
        if (old->parentWidget() == this) {
            old->hide();
            old->setParent(nullptr);
        }
    }
    child_ = child;
    if (child_) {
        layout()->addWidget(child_);
        child_->show();
    }
    return old;
}

void DrawerChildCard::setRounded(bool rounded) {
    if (rounded == rounded_) return;
    rounded_ = rounded;
    clip();
}

void DrawerChildCard::clip() {
    if (!rounded_) {
        clearMask();
        return;
    }
    // Rounded at the start corners, the ones next to the panel; a mask clips
    // the child's own painting as well.
    const qreal r = DrawerMetrics::cornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, r, 0), r, r);
    QPainterPath card;
    card.addRect(QRectF(rect()));
    QPainterPath clipped = shape.intersected(card);
    if (layoutDirection() == Qt::RightToLeft) {
        QTransform mirror;
        mirror.translate(width(), 0);
        mirror.scale(-1, 1);
        clipped = mirror.map(clipped);
    }
    setMask(QRegion(clipped.toFillPolygon().toPolygon()));
}

void DrawerChildCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeService::baseTheme().colors.surface);
}

void DrawerChildCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clip();
}

void DrawerChildCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) clip();
    QWidget::changeEvent(event);
}
