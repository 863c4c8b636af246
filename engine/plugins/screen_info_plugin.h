#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "engine/plugin.h"

class QWidget;

namespace engine {

// One display of the desktop. Geometries are in logical pixels, in the
// desktop's coordinates.
struct Display {
    QString name;
    QRect geometry;
    // The part windows may take: without task bars and docks.
    QRect availableGeometry;
    // Device pixels per logical pixel.
    double pixelRatio = 1.0;

    bool operator==(const Display&) const = default;
};

// The displays of the desktop and which one holds what.
class ScreenInfoPlugin : public Plugin {
public:
    virtual std::vector<Display> displays() const = 0;
    // Nothing only on a desktop without a display.
    virtual std::optional<Display> primaryDisplay() const = 0;
    // The display under the point; nothing when the point is on none.
    virtual std::optional<Display> displayAt(const QPoint& point) const = 0;
    // The display holding the widget's window; nothing for a null widget.
    virtual std::optional<Display> displayOf(const QWidget* widget) const = 0;
};

}  // namespace engine
