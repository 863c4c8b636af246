#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <map>

// The layer above the app's pages that holds what floats over them (the
// splash, the title bar). It takes the pointer only where an entry lies, so
// the pages under the rest of it stay usable.
class AppOverlay : public QWidget {
    Q_OBJECT
public:
    // Where an entry goes inside the layer's rectangle.
    using Placement = std::function<QRect(const QRect& area, Qt::LayoutDirection direction)>;

    // Covers the host, above the children it has now.
    explicit AppOverlay(QWidget* host);
    ~AppOverlay() override;

    // The overlay of the nearest ancestor of the context (or the context
    // itself) that holds one; null without one.
    static AppOverlay* of(QWidget* context);

    // Takes the entry over, on top of the entries there, placed now and on
    // every change of size or direction.
    void insert(QWidget* entry, Placement placement);
    // Deletes the entry.
    void remove(QWidget* entry);
    QList<QWidget*> entries() const;

signals:
    // An entry came, went or took its place: what keeps clear of the
    // entries (the toasts, of the title bar) places itself again.
    void entriesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAll();
    void updateMask();

    std::map<QWidget*, Placement> placements_;
};
