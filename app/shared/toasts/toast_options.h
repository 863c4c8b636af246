#pragma once

#include <QColor>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "shared/toasts/toast_item.h"
#include "shared/toasts/toastification_type.h"
#include "utils/app_icons.h"

class QWidget;

// What a caller hears of its toast. Each handler is given the toast.
struct ToastificationCallbacks {
    using Handler = std::function<void(MyToastItem)>;
    Handler onCloseButtonTap;
    Handler onAutoCompleteCompleted;
    // Dragged away by the user, or closed with the other toasts.
    Handler onDismissed;
};

class MyToastCallbacks {
public:
    // The callbacks with each given handler in place of its own; an empty
    // handler keeps the one there.
    static ToastificationCallbacks copyWith(const ToastificationCallbacks& callbacks,
                                            ToastificationCallbacks::Handler onCloseButtonTap = {},
                                            ToastificationCallbacks::Handler onAutoCompleteCompleted = {},
                                            ToastificationCallbacks::Handler onDismissed = {});
};

// Makes the close button of a toast: it runs close when pressed.
using ToastCloseButtonBuilder = std::function<QWidget*(QWidget* parent, std::function<void()> close)>;
// Makes the element shown in place of the kind's glyph.
using ToastIconBuilder = std::function<QWidget*(QWidget* parent)>;
// A glyph of the app's icons in the colour, as a toast's element.
ToastIconBuilder toastGlyph(AppIcons::Name glyph, QColor colour, int size = 24);

struct ToastOptions {
    // None: the toast stays until it is closed.
    std::optional<std::chrono::milliseconds> autoCloseDuration = std::chrono::seconds(4);
    ToastificationCallbacks callbacks;
    ToastCloseButtonBuilder closeButtonBuilder;
    // A second, smaller line under the title.
    QString description;
    // Closes every open toast first.
    bool dismissAll = false;
    ToastIconBuilder icon;
    // Not shown twice: while a toast of this id is open, and for one second
    // after it has closed, showing it again gives that toast.
    QString id;
    // A bar that shows the time left until the auto close.
    bool showProgressBar = false;
    ToastificationStyle style = ToastificationStyle::flatColored;
};

// What an error toast lets the caller choose; the rest is fixed.
struct ErrorToastOptions {
    ToastificationCallbacks callbacks;
    ToastCloseButtonBuilder closeButtonBuilder;
    ToastIconBuilder icon;
    bool showProgressBar = false;
};
