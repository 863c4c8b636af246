/*
 * Draws the shared parts of a list row straight onto the caller's painter: card, outline, picture,
 * emoji and text lines. The TileState passed in decides the look: pointer and flash set the fill's
 * tint, selection or keyboard focus sets the outline. Colours are read from the current theme on
 * each call, so a theme change shows at the next repaint. Painter state altered for the card,
 * outline or picture is put back before returning. The one thing kept between calls is the store
 * of drawn emoji.
 */
#include "shared/list/row_card.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

#include "shared/borders/progress_border_painter.h"
#include "shared/list/row_pictures.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kRowCardBrokenIcon = 32;
constexpr int kRowCardOutline = 3;
constexpr qreal kRowCardHoverTint = 0.05;
constexpr qreal kRowCardPressedTint = 0.12;
constexpr qreal kRowCardFlashTint = 0.2;

}  // namespace

namespace RowCard {

// Pressed wins over hovered, and a flash fades from 0.2 to 0 as progress goes from 0 to 1. The
// stronger tint is taken, not the sum: on a hovered row a flash at progress 0.5 gives 0.1, while
// at 0.8 its 0.04 loses to the hover's 0.05.
qreal tint(const TileState& state) {
    qreal tint = state.pressed ? kRowCardPressedTint : state.hovered ? kRowCardHoverTint : 0;
    if (state.flash != TileState::Flash::none)
        tint = std::max(tint, kRowCardFlashTint * (1 - state.progress));
    return tint;
}

void paintCard(QPainter& painter, const QRectF& card, const TileState& state) {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    painter.save();
    painter.setPen(Qt::NoPen);
    // The shadow shows below the card's lower corners only: filled there
    // alone, a long list does not fill each card's whole area three times.
    painter.save();
    // The strip starts one radius above the bottom edge, where the corners begin to curve, and
    // ends 3 below it, enough for the shadow's offset of 2. Intersecting keeps a clip the caller
    // has set, such as that of a row sliding in.
    painter.setClipRect(QRectF(card.left() - 1, card.bottom() - kRadius, card.width() + 2, kRadius + 3),
                        Qt::IntersectClip);
    // Two translucent layers, shifted down by 2 and by 1, overlap next to the card, so the shadow
    // is darker there and lighter at its outer edge.
    for (int i = 2; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(card.translated(0, i), kRadius, kRadius);
    }
    // The strip's clip must go before the fill, or only the card's lower end would be painted.
    painter.restore();
    painter.setBrush(ThemeStyleSheet::blend(colours.surface, colours.primary, tint(state)));
    painter.drawRoundedRect(card, kRadius, kRadius);
    painter.restore();
}

void paintOutline(QPainter& painter, const QRectF& card, const TileState& state) {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    if (state.selected) {
        // Half in the primary, half in the secondary colour, split where the turn has come.
        BorderSide side;
        side.color = colours.primary;
        side.width = kRowCardOutline;
        painter.save();
        // The border painter is given a size and no position, so the origin is moved to the card's
        // corner.
        painter.translate(card.topLeft());
        ProgressBorderPainter(
            ProgressBorder(side, BorderRadius::circular(kRadius), state.turn, 0.5, colours.secondary))
            .paint(painter, card.size(), state.direction);
        painter.restore();
    } else if (state.focused) {
        painter.save();
        painter.setPen(QPen(colours.primary, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen of 2 reaches 1 to each side of its path; drawn 1 inside the edge, the ring stays
        // within the card.
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius, kRadius);
        painter.restore();
    }
}

// Gives a value from 0 up to but not including 1: 12500 ms is 2500 into its turn, so 0.5, and -1
// ms counts as 4999, so 0.9998.
qreal outlineTurnAt(qint64 ms) {
    // The remainder kept positive, for a clock before its epoch.
    const qint64 into = ((ms % kOutlineTurnMs) + kOutlineTurnMs) % kOutlineTurnMs;
    return qreal(into) / kOutlineTurnMs;
}

void paintPicture(QPainter& painter, const QRect& box, const QString& link,
                  const std::function<void(QPainter&, const QRect&)>& placeholder) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), kRadius, kRadius);
    painter.fillPath(shape, ThemeService::baseTheme().colors.background);
    // The cast gives null when painting into a pixmap, so no widget is named for the picture then.
    // A caller that keeps cards as pixmaps has to ask for the picture with its own widget, as
    // RequestRowDelegate::paintAtRest does.
    const RowPictures::Picture picture =
        link.isEmpty() ? RowPictures::Picture{}
                       : RowPictures::instance().picture(link, dynamic_cast<QWidget*>(painter.device()));
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (picture.state == RowPictures::State::loaded) {
        // Scaling is done in device pixels, so the picture stays sharp on dense screens. It covers
        // the box and the overhang is cut equally on both sides: 400x200 for a 100x100 box at
        // ratio 1 becomes 200x100, and the source starts at x = 50.
        const QSizeF pixels = QSizeF(box.size()) * ratio;
        const QImage image =
            picture.image.scaled(pixels.toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.save();
        painter.setClipPath(shape);
        const QRectF source(
            QPointF((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2), pixels);
        painter.drawImage(QRectF(box), image, source);
        painter.restore();
    } else if (picture.state == RowPictures::State::failed) {
        const QPixmap broken =
            AppIcons::pixmap(AppIcons::Name::brokenImage, MaterialColors::grey, kRowCardBrokenIcon, ratio);
        const QSize size(kRowCardBrokenIcon, kRowCardBrokenIcon);
        painter.drawPixmap(QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size), broken);
    } else {
        placeholder(painter, box);
    }
}

const QPixmap& emojiPicture(const QString& emoji, int pixelSize, QSize side, const QColor& colour,
                            qreal ratio) {
    // The key holds each argument that changes the pixels. The returned reference points into this
    // hash, where a later insertion may move entries: draw with it before asking for another
    // emoji.
    static QHash<QString, QPixmap> drawn;
    const QString key = emoji + QString::number(pixelSize) + u'x' + QString::number(side.width()) + u'x' +
                        QString::number(side.height()) + colour.name(QColor::HexArgb) +
                        QString::number(ratio);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;
    QPixmap picture(side * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled; transparent lets the card show around
    // the emoji.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(AppFonts::emojiFont(pixelSize));
    painter.setPen(colour);
    painter.drawText(QRect(QPoint(), side), Qt::AlignCenter, emoji);
    return *drawn.insert(key, picture);
}

Qt::LayoutDirection directionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QStringList lines(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last line allowed takes all the text that is left, not just what the layout put on
        // it, so the ellipsis appears only when that rest is too wide. With maxLines 2 this
        // happens once one line is stored. maxLines has to be at least 1, as 0 never meets this
        // test.
        if (lines.size() == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                   width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void paintLine(QPainter& painter, const QRect& box, const QString& text, Qt::Alignment side,
               Qt::LayoutDirection direction) {
    // AlignAbsolute keeps left as left: without it, right-to-left text would swap the side the
    // caller chose.
    QTextOption option(side | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(box, text, option);
}

}  // namespace RowCard
