#pragma once

#include <QFont>
#include <QPalette>
#include <Qt>
#include <optional>

// How a tile or list row is to be painted: what the pointer and the
// selection do to it, its entrance or change flash, its direction and look.
struct TileState {
    // A flash runs for a short while after a row came in or changed.
    enum class Flash { none, added, changed };

    bool hovered = false;
    bool pressed = false;
    bool selected = false;
    bool focused = false;
    Flash flash = Flash::none;
    // How far the flash has run, 0 to 1.
    qreal progress = 1;
    // Where the split of a selected row's two-colour outline stands, as a
    // fraction of its length: turning it round makes the outline turn.
    qreal turn = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Whether the window is of the desktop class, for painters that label
    // differently there; unset, they ask the widget they paint on.
    std::optional<bool> desktop;
    QPalette palette;
    QFont font;

    bool rightToLeft() const { return direction == Qt::RightToLeft; }
};
