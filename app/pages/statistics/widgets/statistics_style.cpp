/*
 * Gathers the look shared by the statistics widgets in functions without state of their own:
 * colours and currency are looked up at each call, so a caller sees a change of theme or store the
 * next time it asks.
 */
#include "pages/statistics/widgets/statistics_style.h"

#include <QPainter>
#include <QWidget>

#include "services/store_service.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

ThemeColors StatisticsStyle::colors() {
    return ThemeService::baseTheme().colors;
}

QColor StatisticsStyle::statusColor(RequestStatus status) {
    switch (status) {
        case RequestStatus::pending:
            return QColor(0x00B8D4);  // cyan accent, deep enough to read on light cards
        case RequestStatus::preparing:
            return MaterialColors::blue;
        case RequestStatus::delivering:
            return QColor(0xFF9800);
        case RequestStatus::done:
            return green;
        case RequestStatus::refused:
            return red;
    }
    // Only a value outside the enum gets here.
    return MaterialColors::grey;
}

// Replaces the alpha and does not multiply it: 0.5 on a half transparent colour stays 0.5. The
// caller's colour is untouched, as it came by value.
QColor StatisticsStyle::withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
}

QFont StatisticsStyle::font(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(AppFonts::familiesOf(AppFonts::bodyFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont StatisticsStyle::displayFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(AppFonts::familiesOf(AppFonts::displayFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QString StatisticsStyle::currency() {
    const std::optional<std::optional<Store>> store = StoreService::store().value();
    // Two optionals are nested, and either may be empty; the order of the checks keeps each
    // dereference behind its test. An empty currency also falls through to the default.
    if (store && *store && !(*store)->currency.isEmpty()) return (*store)->currency;
    return QStringLiteral("USD");
}

// Opens its own painter on the bar, so it has to be called from the bar's paint event while no
// other painter is active on it.
void StatisticsStyle::paintTopBar(QWidget* bar, bool wide) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(bar);
    if (!wide) {
        painter.fillRect(bar->rect(), colors.background);
        return;
    }
    // Raised by 2: a soft edge under the bar.
    painter.fillRect(bar->rect(), colors.surface);
    // The bottom row gets an opacity of 0.06 and the one above it 0.03.
    for (int i = 0; i < 2; ++i)
        painter.fillRect(QRect(0, bar->height() - 1 - i, bar->width(), 1),
                         withOpacity(Qt::black, 0.06 / (i + 1)));
}
