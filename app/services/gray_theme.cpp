/*
 * Looks up fixed neutral colours, written as plain RGB values that QColor takes as fully opaque.
 */
#include "services/gray_theme.h"

QColor GrayTheme::color(Value value) {
    switch (value) {
        case borderColor:
            return QColor(0xE5E7EB);
        case placeholder:
            return QColor(0x9CA3AF);
        case gray:
            return QColor(0x111827);
        case lightGray:
            return QColor(0xFCFCDC);
        case text:
            return QColor(0x6B7280);
        case scaffold:
            return QColor(0x121212);
        case scaffoldAlt:
            return QColor(0x1E1E1E);
    }
    // Reached only for a number outside the enum; the result is an invalid QColor.
    return {};
}
