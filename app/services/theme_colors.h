#pragma once

#include <QColor>

// The colour scheme of one brightness. Every colour is opaque.
struct ThemeColors {
    QColor primary;
    QColor primaryLight;  // light tint of the primary (avatar backgrounds)
    QColor primaryDark;   // deep shade of the primary
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;        // cards, sheets, input backgrounds
    QColor onSurface;      // main text and icons
    QColor secondaryText;  // labels, small body text
    QColor background;     // pages and the app bar
    QColor border;         // borders and dividers
    QColor hint;           // hints and input icons

    static ThemeColors light();
    static ThemeColors dark();
    static ThemeColors of(bool dark) { return dark ? ThemeColors::dark() : light(); }
};

// Material palette colours the theme names.
namespace MaterialColors {
inline const QColor red{0xF44336};
inline const QColor redAccent{0xFF5252};
inline const QColor grey{0x9E9E9E};
inline const QColor blue{0x2196F3};
inline const QColor green{0x4CAF50};
}  // namespace MaterialColors
