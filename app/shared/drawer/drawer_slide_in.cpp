/*
 * Covers a page with an overlay and slides the panel over it. One animated value from 0 to 1
 * drives both the panel's position and the darkness of the barrier. dismiss() runs it back to 0,
 * and the end of that run deletes the overlay together with the panel. An event filter on the page
 * keeps the overlay at the page's size.
 */
#include "shared/drawer/drawer_slide_in.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "shared/drawer/drawer_metrics.h"

namespace {
constexpr int kSlideInMs = 250;
// The usual dimming behind a modal drawer.
constexpr qreal kSlideInBarrierAlpha = 0.54;
}  // namespace

DrawerSlideIn::DrawerSlideIn(QWidget* panel, QWidget* page) : QWidget(page), panel_(panel) {
    setObjectName(QStringLiteral("DrawerSlideIn"));
    // An overlay over the page: the layout checks leave it be.
    setProperty("layoutAuditExempt", true);
    panel_->setParent(this);
    panel_->setFixedWidth(DrawerMetrics::panelWidth);
    page->installEventFilter(this);
    slide_.setDuration(kSlideInMs);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toReal();
        place();
        update();
    });
    connect(&slide_, &QVariantAnimation::finished, this, [this] {
        // Both directions end here, but only the way out may delete the overlay. The deletion is
        // deferred because the animation sending this signal is a member of it.
        if (dismissing_) deleteLater();
    });
    setGeometry(page->rect());
    place();
    show();
    raise();
    panel_->show();
    slide_.setStartValue(0.0);
    slide_.setEndValue(1.0);
    slide_.start();
}

void DrawerSlideIn::dismiss() {
    if (dismissing_) return;
    dismissing_ = true;
    slide_.stop();
    // Starting from the present position avoids a jump: dismissed at 0.4, the panel goes from 0.4
    // to 0.
    slide_.setStartValue(shown_);
    slide_.setEndValue(0.0);
    slide_.start();
}

DrawerSlideIn* DrawerSlideIn::around(QWidget* widget) {
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* slideIn = qobject_cast<DrawerSlideIn*>(at)) return slideIn;
    }
    return nullptr;
}

void DrawerSlideIn::place() {
    const int width = DrawerMetrics::panelWidth;
    // At 0 the panel lies at -304, just out of view; at 0.5 it lies at -152, and at 1 at 0.
    // visualRect() mirrors this for right-to-left.
    const int left = qRound(-width + width * shown_);
    panel_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(left, 0, width, height())));
}

void DrawerSlideIn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * kSlideInBarrierAlpha * shown_)));
}

void DrawerSlideIn::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel stay with the panel; the barrier closes the drawer.
    if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
    // An accepted press does not travel on to the page, which is the overlay's parent.
    event->accept();
}

bool DrawerSlideIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
