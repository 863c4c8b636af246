/*
 * Rounds a widget's corners with a mask. clipRounded attaches a helper object that is the widget's
 * child, and so dies with it, and that filters its events to rebuild the mask on each resize.
 */
#include "routing/rounded_clip.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace {

// Found by name: without a meta-object of its own, a cast would take any child for it.
const char* const kClipName = "roundedClip";

class RoundedClip : public QObject {
public:
    RoundedClip(QWidget* widget, int radius) : QObject(widget), radius_(radius) {
        setObjectName(QLatin1String(kClipName));
        widget->installEventFilter(this);
        apply(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) apply(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(QWidget* widget) const {
        QPainterPath path;
        path.addRoundedRect(QRectF(widget->rect()), radius_, radius_);
        // A mask is a fixed region and does not grow with the widget, hence the rebuild.
        widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    int radius_;
};

}  // namespace

void clipRounded(QWidget* widget, int radius) {
    // A second call changes nothing, so the first radius stays.
    if (!widget || widget->findChild<QObject*>(QLatin1String(kClipName), Qt::FindDirectChildrenOnly)) return;
    new RoundedClip(widget, radius);
}
