/*
 * Builds the light and the dark colour scheme. Both start from one shared base and then set the
 * five roles that depend on brightness.
 */
#include "services/theme_colors.h"

namespace {

// The roles both brightnesses share.
ThemeColors shared() {
    // A role set neither here nor in both light and dark stays an invalid QColor, so a new one
    // needs its place. The number constructor of QColor ignores alpha, which keeps these colours
    // opaque.
    ThemeColors colors;
    colors.primary = QColor(0xD32F2F);
    colors.primaryLight = QColor(0xEF9A9A);
    colors.primaryDark = QColor(0xB71C1C);
    colors.onPrimary = Qt::white;
    colors.secondary = QColor(0xFF6F00);
    colors.onSecondary = Qt::white;
    colors.error = MaterialColors::redAccent;
    colors.onError = Qt::white;
    colors.hint = QColor(0x9CA3AF);
    return colors;
}

}  // namespace

ThemeColors ThemeColors::light() {
    ThemeColors colors = shared();
    colors.surface = QColor(0xFFFFF0);
    colors.onSurface = QColor(0x111827);
    colors.secondaryText = QColor(0x6B7280);
    colors.background = QColor(0xFCFCDC);
    colors.border = QColor(0xE5E7EB);
    return colors;
}

ThemeColors ThemeColors::dark() {
    ThemeColors colors = shared();
    colors.surface = QColor(0x1E1E1E);
    colors.onSurface = QColor(0xF3F4F6);
    colors.secondaryText = QColor(0x9CA3AF);
    colors.background = QColor(0x121212);
    colors.border = QColor(0x374151);
    return colors;
}
