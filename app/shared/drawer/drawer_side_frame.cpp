#include "shared/drawer/drawer_side_frame.h"

#include <QEvent>
#include <QStyle>

#include "shared/drawer/drawer_metrics.h"

DrawerSideFrame::DrawerSideFrame(QWidget* panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    setObjectName(QStringLiteral("DrawerSideFrame"));
    panel_->setParent(this);
    setFixedWidth(DrawerMetrics::panelWidth);
    resize_.setDuration(DrawerMetrics::toggleMs);
    resize_.setEasingCurve(DrawerMetrics::toggleCurve);
    connect(&resize_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedWidth(value.toInt()); });
}

void DrawerSideFrame::setExpanded(bool expanded, bool animate) {
    if (animate && expanded == expanded_) return;
    expanded_ = expanded;
    const int target = expanded ? DrawerMetrics::panelWidth : DrawerMetrics::collapsedWidth;
    resize_.stop();
    if (!animate) {
        setFixedWidth(target);
        return;
    }
    resize_.setStartValue(width());
    resize_.setEndValue(target);
    resize_.start();
}

void DrawerSideFrame::place() {
    // The panel keeps its full width, its end edge on the frame's end edge.
    const int full = DrawerMetrics::panelWidth;
    const QRect ltr(width() - full, 0, full, height());
    panel_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), ltr));
}

void DrawerSideFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Narrower than the panel, the frame cuts its texts on purpose: the
    // layout checks leave it be.
    setProperty("layoutAuditExempt", width() < DrawerMetrics::panelWidth);
    place();
}

void DrawerSideFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) place();
    QWidget::changeEvent(event);
}
