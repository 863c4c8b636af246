#include "shared/toasts/toast_options.h"

ToastificationCallbacks MyToastCallbacks::copyWith(const ToastificationCallbacks& callbacks,
                                                   ToastificationCallbacks::Handler onCloseButtonTap,
                                                   ToastificationCallbacks::Handler onAutoCompleteCompleted,
                                                   ToastificationCallbacks::Handler onDismissed) {
    ToastificationCallbacks copy = callbacks;
    if (onCloseButtonTap) copy.onCloseButtonTap = std::move(onCloseButtonTap);
    if (onAutoCompleteCompleted) copy.onAutoCompleteCompleted = std::move(onAutoCompleteCompleted);
    if (onDismissed) copy.onDismissed = std::move(onDismissed);
    return copy;
}
