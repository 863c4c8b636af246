/*
 * Draws the app's icons as characters of the icon font and keeps the finished pixmaps in Qt's
 * pixmap cache. icon() builds on pixmap(), which loads the fonts only when it has to draw.
 */
#include "utils/app_icons.h"

#include <QPainter>
#include <QPixmapCache>

#include "utils/app_fonts.h"

const QList<AppIcons::Glyph>& AppIcons::all() {
    static const QList<Glyph> glyphs = {
#define TAVOK_APP_ICON_GLYPH(name, glyphName, codePoint) {Name::name, glyphName, codePoint},
        TAVOK_APP_ICONS(TAVOK_APP_ICON_GLYPH)
#undef TAVOK_APP_ICON_GLYPH
    };
    return glyphs;
}

char16_t AppIcons::codePoint(Name name) {
    // The enum's value is the index, so Name must number its entries from 0 in the order of the
    // glyph list.
    return all()[static_cast<qsizetype>(name)].codePoint;
}

QFont AppIcons::font(int pixelSize) {
    QFont font(AppFonts::iconFamily);
    font.setPixelSize(pixelSize);
    // A glyph the face lacks stays empty rather than showing another face's letter.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QPixmap AppIcons::pixmap(Name name, const QColor& color, int size, qreal devicePixelRatio) {
    // Everything that alters the image is in the key, alpha included: opaque red is written
    // ffff0000.
    const QString key = QStringLiteral("AppIcons/%1/%2/%3/%4")
                            .arg(static_cast<int>(name))
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(size)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    AppFonts::load();
    // Size 24 at ratio 2 gives 48 by 48 real pixels, while the painter still works in 24 by 24
    // units.
    QPixmap drawn(QSize(size, size) * devicePixelRatio);
    drawn.setDevicePixelRatio(devicePixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text(name));
    // Ends painting before the pixmap is shared with the cache.
    painter.end();
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QIcon AppIcons::icon(Name name, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}
