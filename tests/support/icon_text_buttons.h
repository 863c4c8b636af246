#pragma once

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "shared/icon_text_button.h"

namespace testing {

// What is wrong with the icon-and-text buttons shown under root, one line
// each. Every visible push button with both an icon and a label must be the
// shared icon-and-text button, laid out in the given direction, its icon
// first in reading order and the shared gap from its label. Buttons whose
// object names are in `skipped` are left out; a root that shows none is a
// fault too, so the look cannot pass on nothing.
inline QStringList iconTextButtonFaults(const QWidget* root, Qt::LayoutDirection direction,
                                        const QStringList& skipped = {}) {
    QStringList faults;
    int checked = 0;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->icon().isNull() || button->text().isEmpty()) continue;
        if (skipped.contains(button->objectName())) continue;
        ++checked;
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        auto* shared = qobject_cast<IconTextButton*>(button);
        if (!shared) {
            faults << name + " is not the shared button";
            continue;
        }
        if (shared->layoutDirection() != direction) {
            faults << name + " is laid out in the other direction";
            continue;
        }
        const QRect icon = shared->iconRect();
        const QRect text = shared->textRect();
        const int gap =
            direction == Qt::LeftToRight ? text.left() - icon.right() - 1 : icon.left() - text.right() - 1;
        if (gap != IconTextButton::kSpacing)
            faults << name + QStringLiteral(": icon %1 px from its label").arg(gap);
    }
    if (checked == 0) faults << QStringLiteral("no icon-and-text button shown");
    return faults;
}

}  // namespace testing
