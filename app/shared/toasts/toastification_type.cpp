/*
 * Gives each toast kind its fixed colour and glyph. Neither switch has a default, so a compiler
 * that warns about unhandled enumerators points here when a kind is added; error leaves the switch
 * for the last return, which also covers a value outside the enum.
 */
#include "shared/toasts/toastification_type.h"

QColor toastColor(ToastificationType kind) {
    switch (kind) {
        case ToastificationType::success:
            return QColor(0x32BC32);
        case ToastificationType::info:
            return QColor(0x47AFFF);
        case ToastificationType::warning:
            return QColor(0xFFB600);
        case ToastificationType::error:
            break;
    }
    return QColor(0xFF3A30);
}

AppIcons::Name toastIcon(ToastificationType kind) {
    switch (kind) {
        case ToastificationType::success:
            return AppIcons::Name::checkCircle;
        case ToastificationType::info:
            return AppIcons::Name::info;
        case ToastificationType::warning:
            return AppIcons::Name::warning;
        case ToastificationType::error:
            break;
    }
    return AppIcons::Name::error;
}
