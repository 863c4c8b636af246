#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>

#include "services/theme_colors.h"
#include "services/theme_text_style.h"

class QApplication;

// The look of the app for one brightness.
struct ThemeData {
    bool dark = false;
    bool compact = false;
    ThemeColors colors;
    QPalette palette;
    QFont font;          // the application's body text
    QString styleSheet;  // empty in the base theme

    ThemeTextStyle textStyle(TextStyleRole role) const { return ThemeTextStyle::of(role, colors); }
};

// The look of the feedback overlay.
struct FeedbackTheme {
    bool dark = false;
    ThemeColors colors;
    QColor background;  // behind the sheet
    QColor sheetColor;
    ThemeTextStyle inputText;
    ThemeTextStyle description;
    QList<QColor> drawColors;  // in the order the overlay offers them
    QColor activeColor;        // marks the active mode
};

// Builds the app's themes for the current dark-mode flag (Resp::isDark).
class ThemeService {
public:
    // The palette and colours of the current brightness.
    static ThemeData baseTheme();
    // The base theme with the app's fonts and the style sheet of its controls;
    // windows narrower than the desktop class get compact controls.
    static ThemeData generateTheme(bool desktop);
    static FeedbackTheme betterFeedback(bool desktop);

    // Installs the theme's palette, font and style sheet on the whole application.
    static void apply(QApplication& app, const ThemeData& theme);
};
