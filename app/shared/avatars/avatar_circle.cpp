/*
 * Paints a disc with an optional icon or emoji on it. The setters store the look and ask for a
 * repaint; paintEvent() fits the largest centred square into the widget and derives the glyph's
 * size and place from it.
 */
#include "shared/avatars/avatar_circle.h"

#include <QPainter>

#include "shared/emoji_icon_data.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"

AvatarCircle::AvatarCircle(QColor background, QWidget* parent)
    : QWidget(parent), background_(std::move(background)) {
    // Presses go through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AvatarCircle::setBackground(QColor background) {
    background_ = std::move(background);
    update();
}

// The size is a fraction of the disc's diameter, and an alignment of 0 centres the glyph. No icon
// leaves the plain disc.
void AvatarCircle::setIcon(std::optional<MyIconData> icon, QColor color, qreal sizeFraction,
                           qreal horizontalAlignment) {
    icon_ = std::move(icon);
    iconColor_ = std::move(color);
    sizeFraction_ = sizeFraction;
    alignment_ = horizontalAlignment;
    update();
}

QRectF AvatarCircle::squareIn(const QRectF& rect) {
    // In a 60 by 40 widget the side is 40 and the square starts at x = 10.
    const qreal side = std::min(rect.width(), rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(rect.center());
    return square;
}

void AvatarCircle::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = squareIn(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_);
    painter.drawEllipse(square);
    if (!icon_) return;

    const int size = std::max(1, qRound(square.width() * sizeFraction_));
    // The alignment runs from the left edge to the right edge in either
    // direction: it places a glyph where it looks centred, not where text starts.
    QRectF box(0, 0, size, size);
    // With a disc of 40 and a glyph of 20, an alignment of 1 moves the glyph 10 to the right,
    // where its box touches the square's edge; -1 does the same on the left.
    box.moveCenter({square.center().x() + alignment_ * (square.width() - size) / 2, square.center().y()});
    // An emoji is drawn as a picture, so iconColor_ has no effect on it.
    if (icon_->isEmoji()) {
        painter.drawPixmap(box.topLeft(),
                           EmojiIconData::pixmap(icon_->character(), size, devicePixelRatioF()));
        return;
    }
    QFont font = icon_->fontFamily == AppFonts::iconFamily || icon_->fontFamily.isEmpty()
                     ? AppIcons::font(size)
                     : QFont(icon_->fontFamily);
    // Sized in pixels, not points, so the glyph fits its box whatever the screen's resolution.
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(iconColor_);
    painter.drawText(box, Qt::AlignCenter, icon_->character());
}
