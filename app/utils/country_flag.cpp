/*
 * Turns a two-letter code into a small pixmap and remembers it. of() looks in the cache and on a
 * miss calls countryFlagMake(), which draws the emoji large, trims it and scales it to the box, or
 * falls back to framed text when there is no emoji to draw. The cache has no lock, so calls belong
 * on the GUI thread, as QPixmap work does.
 */
#include "utils/country_flag.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "utils/app_fonts.h"

namespace {

// Twice the box, so the flag stays sharp on double-density screens.
constexpr qreal kCountryFlagRatio = 2.0;
// The face's one bitmap strike: drawn at this size, nothing is resampled twice.
constexpr int kCountryFlagEmojiPixels = 109;

// "DZ" becomes the two regional indicators that make Algeria's flag.
QString countryFlagEmoji(const QString& isoCode) {
    QString emoji;
    for (const QChar letter : isoCode.toUpper()) {
        // Relies on the letters A to Z, which countryFlagMake() checks: D is 3 past A and gives
        // 0x1F1E9.
        const char32_t indicator = 0x1F1E6 + (letter.unicode() - u'A');
        emoji += QString::fromUcs4(&indicator, 1);
    }
    return emoji;
}

QImage countryFlagDrawn(const QString& isoCode) {
    const QFont font = AppFonts::emojiFont(kCountryFlagEmojiPixels);
    const QString emoji = countryFlagEmoji(isoCode);
    const QRect bounds = QFontMetrics(font).boundingRect(emoji);
    QImage image(bounds.size().grownBy({4, 4, 4, 4}), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, emoji);
    // The painter must finish before the pixels are read.
    painter.end();

    // The glyph carries blank margins: keep only what is drawn.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) drawn |= QRect(x, y, 1, 1);
    // A null image tells the caller that nothing visible was drawn.
    return drawn.isEmpty() ? QImage() : image.copy(drawn);
}

QImage countryFlagFallback(const QString& isoCode, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::gray, 2));
    // Inset by half the pen's width, so the frame is not cut at the image's edges.
    painter.drawRect(QRectF(image.rect()).adjusted(1, 1, -1, -1));
    QFont font(AppFonts::bodyFamily);
    font.setPixelSize(size.height() / 2);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, isoCode.toUpper());
    return image;
}

QPixmap countryFlagMake(const QString& isoCode) {
    const QSize box = CountryFlag::kSize * kCountryFlagRatio;
    const bool letters = isoCode.size() == 2 && std::all_of(isoCode.begin(), isoCode.end(), [](QChar c) {
                             return c.toUpper() >= u'A' && c.toUpper() <= u'Z';
                         });
    // The emoji face is asked for only when the code is two letters.
    QImage drawn = letters && AppFonts::addEmojiFont() ? countryFlagDrawn(isoCode) : QImage();
    QImage flag(box, QImage::Format_ARGB32_Premultiplied);
    flag.fill(Qt::transparent);
    if (drawn.isNull()) {
        flag = countryFlagFallback(isoCode, box);
    } else {
        // The tighter side decides the scale: a 120 × 100 drawing becomes 48 × 40 and starts at x
        // = 6 in the 60 × 40 box.
        const QImage scaled = drawn.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&flag);
        painter.drawImage((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2, scaled);
    }
    QPixmap pixmap = QPixmap::fromImage(flag);
    // Makes the 60 × 40 pixels count as 30 × 20 logical ones.
    pixmap.setDevicePixelRatio(kCountryFlagRatio);
    return pixmap;
}

}  // namespace

QPixmap CountryFlag::of(const QString& isoCode) {
    static QHash<QString, QPixmap> cache;
    // Upper case lets "dz" and "DZ" share one entry.
    const QString key = isoCode.toUpper();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) found = cache.insert(key, countryFlagMake(key));
    return *found;
}
