/*
 * Turns an icon description into a QLabel showing one glyph as text. widget() picks the label
 * class, then lets emoji() decide between the emoji face and the icon's own font; without an icon
 * the label stays an empty square.
 */
#include "shared/my_icon.h"

#include <QLabel>
#include <QPainter>

#include "utils/app_fonts.h"
#include "utils/app_icons.h"

namespace {

// A label whose text draws itself mirrored when the layout runs right to left.
class MyIconMirroredLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace

void MyIconMirroredLabel::paintEvent(QPaintEvent* event) {
    if (layoutDirection() != Qt::RightToLeft) return QLabel::paintEvent(event);
    QPainter painter(this);
    // Moves the origin to the right edge before flipping, so x lands at width - x: in a 24 wide
    // label, 4 is drawn at 20. Flipping alone would draw outside the label.
    painter.translate(width(), 0);
    painter.scale(-1, 1);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

std::variant<MyIcon, EmojiText> MyIcon::emoji() const {
    if (!isEmoji()) return *this;
    // The default 24 gives a text of 18 pixels.
    return EmojiText{icon->character(), size.value_or(defaultSize) - 6};
}

// The label has no parent, so the caller must give it one or delete it.
QLabel* MyIcon::widget() const {
    const int side = size.value_or(defaultSize);
    QLabel* label = icon && icon->matchTextDirection && !isEmoji() ? new MyIconMirroredLabel : new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(side, side);
    if (!icon) return label;

    const auto shown = emoji();
    if (const auto* text = std::get_if<EmojiText>(&shown)) {
        label->setFont(AppFonts::emojiFont(text->pixelSize));
        label->setText(text->text);
        return label;
    }
    QFont font = icon->fontFamily == AppFonts::iconFamily || icon->fontFamily.isEmpty()
                     ? AppIcons::font(side)
                     : QFont(icon->fontFamily);
    font.setPixelSize(side);
    label->setFont(font);
    label->setText(icon->character());
    if (color.isValid()) {
        // Only WindowText changes, the role a label draws its text with by default; the mirrored
        // label reads it back through foregroundRole().
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}
