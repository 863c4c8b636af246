#pragma once

#include <QString>
#include <QVariant>

#include "services/theme_colors.h"

class QWidget;

// The application's style sheet, made from the theme's colours. Widgets opt
// into the app's controls through dynamic properties:
// - themeRole: "card" and "bottomSheet" on a QFrame, "appBarTitle" on the app
//   bar's QLabel, "backButton" on its QToolButton, "fieldLabel" on an input's QLabel, "fieldError" on the
//   message under it; objectName "phoneInputBox" on the frame a composed input draws
//   its outline in;
// - variant: "outlined" or "text" on a QPushButton (a flat one is a text button too);
// - error: true on an input whose content is wrong;
// - scrolledUnder: true on the app bar (a QToolBar) while content scrolls under it.
class ThemeStyleSheet {
public:
    static constexpr const char* kRoleProperty = "themeRole";
    static constexpr const char* kVariantProperty = "variant";
    // True on a bar title that keeps to the start of its bar instead of its middle.
    static constexpr const char* kTitleAtStartProperty = "titleAtStart";
    static constexpr const char* kErrorProperty = "error";
    static constexpr const char* kScrolledUnderProperty = "scrolledUnder";

    // compact: the tighter controls of narrow windows.
    static QString generate(const ThemeColors& colors, bool dark, bool compact);
    // The outer height of every one-line input (text, phone, currency), so
    // fields side by side line up.
    static int fieldHeight(bool compact);
    // The line a one-line input must show whole: Arabic letters come from
    // the Arabic face, which reaches well above and below the Latin one
    // (the hamza over an alef, the accents over capitals).
    static int fieldLineHeight();

    // A state layer (hover, press) already laid over a solid fill, so the result stays opaque.
    static QColor blend(const QColor& base, const QColor& over, double share);

    // Sets one of the properties above and restyles the widget at once: Qt
    // matches the rules again only when the widget is polished again.
    static void setStyleProperty(QWidget* widget, const char* name, const QVariant& value);
};
