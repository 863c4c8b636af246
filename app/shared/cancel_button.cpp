/*
 * Gives PendingButton its cancelling form: the longer constructor builds on the shorter one before
 * setting action and label, and look() reads the theme's error colours at each call.
 */
#include "shared/cancel_button.h"

#include "widgets/theme_service.h"

CancelButton::CancelButton(QWidget* parent) : PendingButton("Cancel", parent) {}

CancelButton::CancelButton(Action action, const QString& label, QWidget* parent) : CancelButton(parent) {
    setAction(std::move(action));
    setLabel(label);
}

PendingButton::Look CancelButton::look() const {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    Look look;
    look.background = colors.error;
    look.outline = colors.error;
    look.text = colors.onError;
    return look;
}
