/*
 * Builds a border of width 3 in two theme colours, whose piece is half the outline while running
 * and has no length otherwise.
 */
#include "shared/borders/running_border.h"

#include "widgets/theme_service.h"

ProgressBorder runningBorder(bool running, qreal radius) {
    // Both brightnesses share the primary and secondary colours.
    const ThemeColors colors = ThemeService::baseTheme().colors;
    BorderSide side;
    side.color = colors.primary;
    side.width = 3;
    return {side, BorderRadius::circular(radius), 0.0, running ? std::optional<qreal>(0.5) : std::nullopt,
            colors.secondary};
}
