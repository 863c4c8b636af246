/*
 * Keeps floating widgets over a host and masks itself to their rectangles, so that clicks
 * elsewhere reach the pages below. placements_ holds each entry with the function that computes
 * its rectangle; insert adds to it, and remove or an entry's destruction takes from it. The event
 * filter watches the host's size to place the entries again, and the entries' own moves, resizes,
 * shows and hides to rebuild the mask.
 */
#include "shared/window/app_overlay.h"

#include <QEvent>
#include <QRegion>

AppOverlay::AppOverlay(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("AppOverlay"));
    setGeometry(host->rect());
    host->installEventFilter(this);
    updateMask();
    raise();
    show();
}

// The entries go with the layer, after its own members: they must not come back to it.
AppOverlay::~AppOverlay() {
    for (const auto& [entry, placement] : placements_) entry->disconnect(this);
}

AppOverlay* AppOverlay::of(QWidget* context) {
    // Each step looks at the widget itself and then at its direct children, so a page finds an
    // overlay that is its sibling through their common parent.
    for (QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* overlay = qobject_cast<AppOverlay*>(widget)) return overlay;
        if (auto* overlay = widget->findChild<AppOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            return overlay;
    }
    return nullptr;
}

void AppOverlay::insert(QWidget* entry, Placement placement) {
    entry->setParent(this);
    placements_[entry] = std::move(placement);
    entry->installEventFilter(this);
    // The entry is already partly destroyed here, so its pointer serves only as a key. It must
    // leave the map before updateMask, which calls into every entry there.
    connect(entry, &QObject::destroyed, this, [this, entry] {
        placements_.erase(entry);
        updateMask();
        emit entriesChanged();
    });
    placeAll();
    entry->raise();
    entry->show();
    updateMask();
    emit entriesChanged();
}

void AppOverlay::remove(QWidget* entry) {
    if (!placements_.count(entry)) return;
    // Erased first, so that events during the deletion no longer find the entry. The deletion runs
    // the destroyed handler, which is what emits entriesChanged.
    placements_.erase(entry);
    delete entry;
    updateMask();
}

QList<QWidget*> AppOverlay::entries() const {
    QList<QWidget*> list;
    // The order is that of the map's pointer keys, not the stacking order.
    for (const auto& [entry, placement] : placements_) list.append(entry);
    return list;
}

bool AppOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The layer is resized first because placeAll hands its rect() to the placements.
        setGeometry(parentWidget()->rect());
        placeAll();
    } else if (placements_.count(static_cast<QWidget*>(watched))) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                updateMask();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppOverlay::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) placeAll();
    QWidget::changeEvent(event);
}

void AppOverlay::placeAll() {
    for (const auto& [entry, placement] : placements_)
        entry->setGeometry(placement(rect(), layoutDirection()));
    // Entries whose rectangle did not change, or that are hidden, send no event from setGeometry,
    // so the mask is rebuilt here too.
    updateMask();
}

void AppOverlay::updateMask() {
    // isVisibleTo counts an entry that would show along with the layer, so the mask is right even
    // while the window is hidden.
    QRegion region;
    for (const auto& [entry, placement] : placements_)
        if (entry->isVisibleTo(this)) region += entry->geometry();
    // An empty mask means no mask at all: keep one pixel outside the layer instead.
    if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
    setMask(region);
}
