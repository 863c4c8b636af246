/*
 * Mouse releases and key presses both end in tapped(), while the enter and leave handlers keep the
 * hover flag and ask for a repaint.
 */
#include "shared/tappable_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>

TappableTile::TappableTile(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TappableTile::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside calls the click off: in a tile 100 pixels wide, a release at x = 100
    // emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void TappableTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        // Passed on, the key would be ignored by QWidget and reach the parent too.
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableTile::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void TappableTile::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
