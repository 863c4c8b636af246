#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "services/theme_colors.h"

// The styles of the Material type scale the app sets. Display and heading
// styles use the display face, the others the body face; the Arabic face
// follows each (AppFonts).
enum class TextStyleRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    labelLarge,
};

struct ThemeTextStyle {
    QFont font;
    QColor color;

    static ThemeTextStyle of(TextStyleRole role, const ThemeColors& colors);
};
