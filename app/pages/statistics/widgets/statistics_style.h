#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

#include "models/request_status.h"
#include "services/theme_colors.h"

// The colours, fonts and currency the statistics cards share.
class StatisticsStyle {
public:
    // The Material accent colours the cards name.
    static inline const QColor purpleAccent{0xE040FB};
    static inline const QColor orangeAccent{0xFF9100};
    static inline const QColor blueAccent{0x448AFF};
    static inline const QColor redAccent{0xFF5252};
    static inline const QColor tealAccent{0x1DE9B6};
    static inline const QColor amber{0xFFC107};
    static inline const QColor green{0x4CAF50};
    static inline const QColor red{0xF44336};

    // The colours of the current brightness.
    static ThemeColors colors();
    // The request status's colour on badges and row icons.
    static QColor statusColor(RequestStatus status);
    // The colour at that opacity.
    static QColor withOpacity(QColor color, double opacity);

    // The body face (the Arabic face behind it) at a pixel size and weight.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    // The display face, for large figures and titles.
    static QFont displayFont(int pixelSize, QFont::Weight weight = QFont::Bold);

    // A dashboard's top bar: the page's background when narrow; raised on the
    // surface colour, with a soft edge under it, when wide.
    static void paintTopBar(QWidget* bar, bool wide);

    // The current store's currency; "USD" when there is no current store.
    static QString currency();
};
