/*
 * Builds theme values from the dark-mode flag and installs them on the application. baseTheme()
 * reads the flag and supplies colours and palette, generateTheme() adds density, font and style
 * sheet, and apply() puts the result in place. The theme is a plain value, so a later change of
 * the flag has no effect until a theme is generated and applied again.
 */
#include "widgets/theme_service.h"

#include <QApplication>
#include <QPointer>

#include "services/resp.h"
#include "widgets/theme_indicator_style.h"
#include "widgets/theme_style_sheet.h"

namespace {

QPalette paletteOf(const ThemeColors& colors) {
    // Starting from button and window colours lets Qt derive the shades of frames and bevels.
    QPalette palette(colors.surface, colors.background);
    palette.setColor(QPalette::WindowText, colors.onSurface);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::AlternateBase, colors.background);
    palette.setColor(QPalette::Text, colors.onSurface);
    palette.setColor(QPalette::PlaceholderText, colors.hint);
    palette.setColor(QPalette::ButtonText, colors.onSurface);
    palette.setColor(QPalette::BrightText, colors.onPrimary);
    palette.setColor(QPalette::Highlight, colors.primary);
    palette.setColor(QPalette::HighlightedText, colors.onPrimary);
    palette.setColor(QPalette::Link, colors.primary);
    palette.setColor(QPalette::LinkVisited, colors.primary);
    palette.setColor(QPalette::ToolTipBase, colors.surface);
    palette.setColor(QPalette::ToolTipText, colors.onSurface);
    palette.setColor(QPalette::Mid, colors.border);
    // setColor() without a group writes the disabled group too, so these overrides must come after
    // the roles above. ThemeIndicatorStyle also draws disabled marks with the disabled Text
    // colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, colors.hint);
    return palette;
}

ThemeData themeFor(bool dark) {
    ThemeData theme;
    theme.dark = dark;
    theme.colors = ThemeColors::of(dark);
    theme.palette = paletteOf(theme.colors);
    return theme;
}

}  // namespace

ThemeData ThemeService::baseTheme() {
    return themeFor(Resp::dark());
}

ThemeData ThemeService::generateTheme(bool desktop) {
    ThemeData theme = baseTheme();
    // Density must be settled before the style sheet is generated, since the sheet's heights and
    // paddings depend on it.
    theme.compact = !desktop;
    theme.font = theme.textStyle(TextStyleRole::bodyMedium).font;
    theme.styleSheet = ThemeStyleSheet::generate(theme.colors, theme.dark, theme.compact);
    return theme;
}

// The desktop flag changes only the density and style sheet of the generated theme, and neither is
// copied here, so both values give the same feedback look.
FeedbackTheme ThemeService::betterFeedback(bool desktop) {
    const ThemeData theme = generateTheme(desktop);
    FeedbackTheme feedback;
    feedback.dark = theme.dark;
    feedback.colors = theme.colors;
    feedback.background = theme.dark ? QColor(0x374151) : MaterialColors::grey;
    feedback.sheetColor = theme.colors.surface;
    feedback.inputText = theme.textStyle(TextStyleRole::titleSmall);
    feedback.description = theme.textStyle(TextStyleRole::titleMedium);
    feedback.drawColors = {QColor(0xD32F2F), QColor(0xFF6F00), MaterialColors::blue, MaterialColors::green};
    // The same red as the first entry of drawColors.
    feedback.activeColor = QColor(0xD32F2F);
    return feedback;
}

void ThemeService::apply(QApplication& app, const ThemeData& theme) {
    // Installed once; the style sheet's style then draws over it. The
    // application owns it and deletes it if another style replaces it.
    static QPointer<ThemeIndicatorStyle> indicatorStyle;
    // The style reads the palette while painting, so one instance serves both brightnesses. The
    // QPointer turns null if the application deletes the style, and the next call then makes a new
    // one.
    if (!indicatorStyle) {
        indicatorStyle = new ThemeIndicatorStyle;
        app.setStyle(indicatorStyle);
    }
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    // The sheet goes in last: setting it polishes the widgets again, with the new palette and font
    // already in place.
    app.setStyleSheet(theme.styleSheet);
}
