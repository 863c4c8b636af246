/*
 * Renders an emoji in two ways: emojiToImage() lays it out as one line, passes it through PNG and
 * gives an image or throws, while pixmap() paints it centred in a square and keeps the result in
 * QPixmapCache.
 */
#include "shared/emoji_icon_data.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>
#include <stdexcept>

#include "extensions/my_string.h"
#include "utils/app_fonts.h"

EmojiIconData::EmojiIconData(QString emoji) : emoji_(std::move(emoji)) {
    const QList<uint> codePoints = emoji_.toUcs4();
    // There is room for one code point here; an emoji made of several, such as a flag, stays whole
    // in emoji_. With no code points this is 0.
    codePoint = codePoints.isEmpty() ? 0 : char32_t(codePoints.front());
    fontFamily = emojiFamily;
    fontPackage = emojiFamily;
    matchTextDirection = false;
}

QCoro::Task<QImage> EmojiIconData::emojiToImage() const {
    QTextLayout layout(emoji_, AppFonts::emojiFont(65));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the emoji does not wrap, since a single line is created and drawn.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();

    QByteArray png;
    const QRectF laidOut = line.isValid() ? QRectF(0, 0, line.naturalTextWidth(), line.height()) : QRectF();
    const QSize size(int(laidOut.width()), int(laidOut.height()));
    // With an empty size nothing is written to png, the decoded image is null and the task throws.
    if (!size.isEmpty()) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.draw(&painter, QPointF(0, 0));
        painter.end();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QImage decoded = png.isEmpty() ? QImage() : QImage::fromData(png, "PNG");
    if (decoded.isNull()) throw std::runtime_error(MyString::tr("something went wrong").toStdString());
    decoded.setDevicePixelRatio(1.0);
    co_return decoded;
}

QPixmap EmojiIconData::pixmap(const QString& emoji, int size, qreal devicePixelRatio) {
    // A colour emoji is decoded from its font's picture on every draw: each
    // is drawn once per size and screen.
    const QString key = QStringLiteral("emojiIcon:%1:%2:%3").arg(emoji).arg(size).arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    // The canvas is measured in device pixels, the painting in logical ones: size 24 at ratio 2
    // makes 48 by 48 pixels, still drawn as 24 by 24.
    QPixmap canvas(QSize(size, size) * devicePixelRatio);
    canvas.setDevicePixelRatio(devicePixelRatio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(AppFonts::emojiFont(size));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, emoji);
    painter.end();
    QPixmapCache::insert(key, canvas);
    return canvas;
}
