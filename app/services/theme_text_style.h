#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include "services/theme_colors.h"

// The styles of the Material type scale the app sets; title small keeps the
// toolkit's default family.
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

    static inline const QString displayFamily = QStringLiteral("WiseSans");
    static inline const QString bodyFamily = QStringLiteral("Inter");
    // Supplies the Arabic letters the two families lack.
    static inline const QString fallbackFamily = QStringLiteral("HacenTunisia");

    // The family followed by the fallback, for QFont::setFamilies.
    static QStringList familiesOf(const QString& family) { return {family, fallbackFamily}; }
    // The same list as a style sheet writes it.
    static QString cssFamiliesOf(const QString& family);
};
