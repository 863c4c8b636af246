#include "shared/list/client_row_painter.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include "shared/borders/progress_border_painter.h"
#include "shared/list/row_pictures.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr qreal kClientRowRadius = 16;
constexpr int kClientRowInset = 12;
constexpr int kClientRowSmallPixels = 12;
constexpr int kClientRowEmojiPixels = 30;
constexpr int kClientRowBrokenIcon = 32;
constexpr int kClientRowOutline = 3;
constexpr int kClientRowChipRadius = 8;
const QString kClientRowHandshake = QStringLiteral("🤝");
// How strongly the primary colour tints the card hovered, pressed, and in a flash.
constexpr qreal kClientRowHoverTint = 0.05;
constexpr qreal kClientRowPressedTint = 0.12;
constexpr qreal kClientRowFlashTint = 0.2;

qreal clientRowTint(const TileState& state) {
    qreal tint = state.pressed ? kClientRowPressedTint : state.hovered ? kClientRowHoverTint : 0;
    if (state.flash != TileState::Flash::none)
        tint = std::max(tint, kClientRowFlashTint * (1 - state.progress));
    return tint;
}

Qt::LayoutDirection clientRowDirectionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// The text broken into at most that many lines of the width, the last one
// cut with an ellipsis when the text goes on.
QStringList clientRowLines(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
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

// One line in its own direction, against the given side of the box.
void clientRowText(QPainter& painter, const QRect& box, const QString& text, Qt::Alignment side,
                   Qt::LayoutDirection direction) {
    QTextOption option(side | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(box, text, option);
}

// The handshake drawn once for each font, colour and screen: a colour emoji
// is decoded from its font's picture on every draw, which a long list
// cannot afford row after row.
const QPixmap& handshakePicture(const QFont& font, const QColor& colour, qreal ratio) {
    static QHash<QString, QPixmap> drawn;
    const QString key = font.key() + colour.name(QColor::HexArgb) + QString::number(ratio);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;
    const QSize side(ClientRowPainter::kCardHeight, ClientRowPainter::kCardHeight);
    QPixmap picture(side * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont emoji = font;
    emoji.setPixelSize(kClientRowEmojiPixels);
    painter.setFont(emoji);
    painter.setPen(colour);
    painter.drawText(QRect(QPoint(), side), Qt::AlignCenter, kClientRowHandshake);
    return *drawn.insert(key, picture);
}

}  // namespace

void ClientRowPainter::paint(QPainter& painter, const QRect& rect, const Client& client,
                             const TileState& state) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colours = ThemeService::baseTheme().colors;
    const QColor text = state.palette.color(QPalette::Text);
    if (state.flash == TileState::Flash::added) painter.setOpacity(0.3 + 0.7 * state.progress);
    // Laid out left to right, then mirrored for right to left.
    const auto visual = [&](const QRect& logical) {
        return QStyle::visualRect(state.direction, rect, logical);
    };
    const Qt::Alignment startSide = state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment endSide = state.rightToLeft() ? Qt::AlignLeft : Qt::AlignRight;

    // The card on the page's colour, with its soft shadow in the gap below.
    painter.fillRect(rect, colours.background);
    const QRectF card(rect.left(), rect.top(), rect.width(), kCardHeight);
    painter.setPen(Qt::NoPen);
    // The shadow shows below the card's lower corners only: filled there
    // alone, a long list does not fill each card's whole area three times.
    painter.save();
    painter.setClipRect(
        QRectF(card.left() - 1, card.bottom() - kClientRowRadius, card.width() + 2, kClientRowRadius + 3));
    for (int i = 2; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(card.translated(0, i), kClientRowRadius, kClientRowRadius);
    }
    painter.restore();
    painter.setBrush(ThemeStyleSheet::blend(colours.surface, colours.primary, clientRowTint(state)));
    painter.drawRoundedRect(card, kClientRowRadius, kClientRowRadius);

    // The avatar on the page's colour, the picture covering it.
    const QRect avatar = visual(QRect(rect.left(), rect.top(), kCardHeight, kCardHeight));
    QPainterPath avatarShape;
    avatarShape.addRoundedRect(QRectF(avatar), kClientRowRadius, kClientRowRadius);
    painter.fillPath(avatarShape, colours.background);
    const QString link = client.avatar.value_or(QString());
    const RowPictures::Picture picture =
        link.isEmpty() ? RowPictures::Picture{}
                       : RowPictures::instance().picture(link, dynamic_cast<QWidget*>(painter.device()));
    if (picture.state == RowPictures::State::loaded) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QSizeF pixels = QSizeF(avatar.size()) * ratio;
        const QImage image =
            picture.image.scaled(pixels.toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.save();
        painter.setClipPath(avatarShape);
        const QRectF source(
            QPointF((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2), pixels);
        painter.drawImage(QRectF(avatar), image, source);
        painter.restore();
    } else if (picture.state == RowPictures::State::failed) {
        const QPixmap broken = AppIcons::pixmap(AppIcons::Name::brokenImage, MaterialColors::grey,
                                                kClientRowBrokenIcon, painter.device()->devicePixelRatioF());
        const QSize size(kClientRowBrokenIcon, kClientRowBrokenIcon);
        painter.drawPixmap(QRect(avatar.center() - QPoint(size.width() / 2, size.height() / 2), size),
                           broken);
    } else {
        painter.drawPixmap(avatar.topLeft(),
                           handshakePicture(state.font, text, painter.device()->devicePixelRatioF()));
    }

    // The names and the details share what is left, inset on every side.
    const int contentLeft = rect.left() + kCardHeight + kClientRowInset;
    const int contentWidth = rect.width() - kCardHeight - 2 * kClientRowInset;
    const int half = contentWidth / 2;
    const QRect content(contentLeft, rect.top() + kClientRowInset, contentWidth,
                        kCardHeight - 2 * kClientRowInset);

    QFont nameFont = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
    nameFont.setWeight(QFont::Bold);
    QFont smallFont = state.font;
    smallFont.setPixelSize(kClientRowSmallPixels);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics smallMetrics(smallFont);

    const QString name = displayText(client);
    const QStringList nameLines = clientRowLines(name, nameFont, half, 2);
    const bool hasPhone = !client.phoneNumber.isEmpty();
    const int namesHeight =
        int(nameLines.size()) * nameMetrics.height() + (hasPhone ? 4 + smallMetrics.height() : 0);
    int top = content.top() + (content.height() - namesHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(text);
    for (const QString& line : nameLines) {
        clientRowText(painter, visual(QRect(contentLeft, top, half, nameMetrics.height())), line, startSide,
                      clientRowDirectionOf(name));
        top += nameMetrics.height();
    }
    if (hasPhone) {
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        // A number reads left to right in every language.
        clientRowText(painter, visual(QRect(contentLeft, top + 4, half, smallMetrics.height())),
                      smallMetrics.elidedText(client.phoneNumber, Qt::ElideRight, half), startSide,
                      Qt::LeftToRight);
    }

    const QString email = client.email.value_or(QString()).simplified();
    const QString car = client.carType.value_or(QString()).simplified();
    QFont chipFont = smallFont;
    chipFont.setBold(true);
    const QFontMetrics chipMetrics(chipFont);
    const int chipHeight = chipMetrics.height() + 8;
    const int detailsHeight =
        (email.isEmpty() ? 0 : 4 + smallMetrics.height()) + (car.isEmpty() ? 0 : 8 + chipHeight);
    const int detailsLeft = contentLeft + half;
    const int detailsWidth = contentWidth - half;
    top = content.top() + (content.height() - detailsHeight) / 2;
    if (!email.isEmpty()) {
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        clientRowText(painter, visual(QRect(detailsLeft, top + 4, detailsWidth, smallMetrics.height())),
                      smallMetrics.elidedText(email, Qt::ElideRight, detailsWidth), endSide,
                      clientRowDirectionOf(email));
        top += 4 + smallMetrics.height();
    }
    if (!car.isEmpty()) {
        const QString shown = chipMetrics.elidedText(car, Qt::ElideRight, detailsWidth - 16);
        const int chipWidth = std::min(detailsWidth, chipMetrics.horizontalAdvance(shown) + 16);
        const QRect chip =
            visual(QRect(detailsLeft + detailsWidth - chipWidth, top + 8, chipWidth, chipHeight));
        QColor tint = colours.primary;
        tint.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(chip), kClientRowChipRadius, kClientRowChipRadius);
        painter.setFont(chipFont);
        painter.setPen(colours.primary);
        clientRowText(painter, chip, shown, Qt::AlignHCenter, clientRowDirectionOf(car));
    }

    painter.setOpacity(1);
    if (state.selected) {
        // The outline as it stands at rest: half in the primary, half in the secondary colour.
        BorderSide side;
        side.color = colours.primary;
        side.width = kClientRowOutline;
        painter.save();
        painter.translate(card.topLeft());
        ProgressBorderPainter(
            ProgressBorder(side, BorderRadius::circular(kClientRowRadius), 0, 0.5, colours.secondary))
            .paint(painter, card.size(), state.direction);
        painter.restore();
    } else if (state.focused) {
        painter.setPen(QPen(colours.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kClientRowRadius, kClientRowRadius);
    }
    painter.restore();
}

QString ClientRowPainter::displayText(const Client& client) {
    return client.displayName().simplified();
}

QString ClientRowPainter::toolTipText(const Client& client) {
    QStringList lines{displayText(client)};
    for (const QString& line : {client.phoneNumber, client.email.value_or(QString()).simplified(),
                                client.carType.value_or(QString()).simplified()})
        if (!line.isEmpty()) lines << line;
    return lines.join(u'\n');
}

bool ClientRowPainter::samePainting(const Client& a, const Client& b) {
    // Field by field, without making the texts: this runs for every row on every change.
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName &&
           a.phoneNumber == b.phoneNumber && a.avatar == b.avatar && a.email == b.email &&
           a.carType == b.carType;
}
