/*
 * Turns a role of the type scale into a font and a colour. The sizes and weights are fixed here,
 * while the colour comes from the scheme passed in, so a change of brightness needs the style to
 * be asked for again.
 */
#include "services/theme_text_style.h"

#include "utils/app_fonts.h"

namespace {

QFont fontOf(const QString& family, int pixelSize, QFont::Weight weight) {
    QFont font;
    // A list of families, not one: Qt tries them in order, so a later one serves where an earlier
    // one is not available.
    font.setFamilies(AppFonts::familiesOf(family));
    // Pixels, not points, so the size does not follow the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

ThemeTextStyle ThemeTextStyle::of(TextStyleRole role, const ThemeColors& colors) {
    const QString& display = AppFonts::displayFamily;
    const QString& body = AppFonts::bodyFamily;
    switch (role) {
        case TextStyleRole::displayLarge:
            return {fontOf(display, 32, QFont::Bold), colors.onSurface};
        case TextStyleRole::displayMedium:
            return {fontOf(display, 28, QFont::Bold), colors.onSurface};
        case TextStyleRole::displaySmall:
            return {fontOf(display, 24, QFont::Bold), colors.onSurface};
        case TextStyleRole::headlineMedium:
            return {fontOf(display, 22, QFont::Bold), colors.onSurface};
        case TextStyleRole::headlineSmall:
            return {fontOf(display, 20, QFont::DemiBold), colors.onSurface};
        case TextStyleRole::titleLarge:
            return {fontOf(display, 18, QFont::DemiBold), colors.onSurface};
        case TextStyleRole::titleMedium:
            return {fontOf(body, 16, QFont::DemiBold), colors.onSurface};
        // Material's own title small, in the application's family.
        case TextStyleRole::titleSmall:
            return {fontOf(body, 14, QFont::Medium), colors.onSurface};
        case TextStyleRole::bodyLarge:
            return {fontOf(body, 16, QFont::Normal), colors.onSurface};
        case TextStyleRole::bodyMedium:
            // The only role in the secondary colour; bodyLarge keeps the main one.
            return {fontOf(body, 14, QFont::Normal), colors.secondaryText};
        case TextStyleRole::labelLarge:
            return {fontOf(body, 14, QFont::DemiBold), colors.onSurface};
    }
    // Only a value outside the enum gets here; it gives the default font and an invalid colour.
    return {};
}
