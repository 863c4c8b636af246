/*
 * Merges toast callbacks and builds icon elements from the app's glyphs.
 */
#include "shared/toasts/toast_options.h"

#include <QLabel>

ToastificationCallbacks MyToastCallbacks::copyWith(const ToastificationCallbacks& callbacks,
                                                   ToastificationCallbacks::Handler onCloseButtonTap,
                                                   ToastificationCallbacks::Handler onAutoCompleteCompleted,
                                                   ToastificationCallbacks::Handler onDismissed) {
    // Works on a copy, so the caller's set stays unchanged and handlers not replaced carry over.
    ToastificationCallbacks copy = callbacks;
    if (onCloseButtonTap) copy.onCloseButtonTap = std::move(onCloseButtonTap);
    if (onAutoCompleteCompleted) copy.onAutoCompleteCompleted = std::move(onAutoCompleteCompleted);
    if (onDismissed) copy.onDismissed = std::move(onDismissed);
    return copy;
}

// Captures its arguments by value, so the builder can outlive this call. The pixmap is rendered
// for the parent's pixel ratio, or 1.0 without a parent.
ToastIconBuilder toastGlyph(AppIcons::Name glyph, QColor colour, int size) {
    return [glyph, colour, size](QWidget* parent) -> QWidget* {
        auto* icon = new QLabel(parent);
        icon->setPixmap(AppIcons::pixmap(glyph, colour, size, parent ? parent->devicePixelRatioF() : 1.0));
        icon->setFixedSize(size, size);
        return icon;
    };
}
