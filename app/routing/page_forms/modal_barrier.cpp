/*
 * Paints a tint over the pages, takes the mouse presses that land on it and reports a completed
 * click. Showing, hiding and destruction are passed on through one shared watch object, so
 * listeners need not know the barriers themselves.
 */
#include "routing/page_forms/modal_barrier.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

ModalBarrier::ModalBarrier(QColor color, bool dismissible, const QString& label, QWidget* parent)
    : QWidget(parent), color_(color), dismissible_(dismissible) {
    setAccessibleName(label);
    setObjectName(QStringLiteral("barrier"));
}

// Once QWidget's destructor runs, hideEvent of this class can no longer be called, so the end is
// announced here.
ModalBarrier::~ModalBarrier() {
    emit ModalBarrierWatch::instance().changed();
}

// "/a/b/" gives "/b"; a path without segments gives "/".
QString ModalBarrier::labelFor(const RouterState& state) {
    const QString path = state.fullPath.isEmpty() ? state.uri.path() : state.fullPath;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + (segments.isEmpty() ? QString() : segments.last());
}

void ModalBarrier::setOpacity(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    update();
}

void ModalBarrier::paintEvent(QPaintEvent*) {
    QColor tint = color_;
    // Opacity scales the colour's own alpha: 0.5 on a half-clear colour paints at 0.25.
    tint.setAlphaF(color_.alphaF() * opacity_);
    QPainter(this).fillRect(rect(), tint);
}

void ModalBarrier::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit ModalBarrierWatch::instance().changed();
}

void ModalBarrier::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit ModalBarrierWatch::instance().changed();
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent* event) {
    const bool tapped =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, when the press is already cleared and the event accepted.
    if (tapped && dismissible_) emit dismissed();
}

ModalBarrierWatch& ModalBarrierWatch::instance() {
    static ModalBarrierWatch watch;
    return watch;
}
