/*
 * Supplies a pending button with the default label, an optional action, and a look whose colours
 * are read from the base theme on each look() call.
 */
#include "shared/save_button.h"

#include "widgets/theme_service.h"

SaveButton::SaveButton(QWidget* parent) : PendingButton("Save", parent) {}

SaveButton::SaveButton(Action action, const QString& label, QWidget* parent) : SaveButton(parent) {
    setAction(std::move(action));
    setLabel(label);
}

PendingButton::Look SaveButton::look() const {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    Look look;
    look.outline = colors.primary;
    look.text = colors.onSurface;
    return look;
}
