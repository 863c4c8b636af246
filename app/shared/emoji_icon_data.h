#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "shared/my_icon.h"

// An emoji as icon data: the code point of its first character in the
// "emoji" family and package, never mirrored, with the whole emoji text
// (several code points for most) kept beside it.
class EmojiIconData : public MyIconData {
public:
    explicit EmojiIconData(QString emoji);

    const QString& emoji() const { return emoji_; }

    // The emoji laid out left to right at 65 pixels in the colour-emoji face,
    // as a PNG picture of the laid-out size. Fails with the translated
    // "something went wrong" when the emoji draws nothing.
    QCoro::Task<QImage> emojiToImage() const;

    // The emoji drawn centred in a transparent square of `size` logical pixels,
    // for avatars and tiles that show one at a given size.
    static QPixmap pixmap(const QString& emoji, int size, qreal devicePixelRatio = 1.0);

private:
    QString emoji_;
};
