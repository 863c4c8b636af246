#pragma once

#include <QString>

class QWidget;

// Tooltips are read as rich text whenever they look like markup; these give
// a text people typed a tooltip that shows it exactly as typed.
class PlainToolTip {
public:
    // The tooltip for the text: escaped and marked as rich text, so the tip
    // shows the characters themselves; empty for the empty text (no tip).
    static QString of(const QString& text);
    static void set(QWidget* widget, const QString& text);
};
