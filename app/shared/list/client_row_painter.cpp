/*
 * Paints one client as a card with a picture, the name over the phone number, and the email over a
 * chip with the car. Positions are worked out left to right and pass through one mirroring step,
 * while each text gets its own reading direction. The two text columns are measured first and then
 * centred by height, so the measured heights must match the steps taken while drawing. The tooltip
 * repeats the texts uncut, and samePainting compares the client fields without building them.
 */
#include "shared/list/client_row_painter.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include "extensions/my_string.h"
#include "shared/list/row_card.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kClientRowInset = 12;
constexpr int kClientRowSmallPixels = 12;
constexpr int kClientRowEmojiPixels = 30;
constexpr int kClientRowChipRadius = 8;
const QString kClientRowHandshake = QStringLiteral("🤝");

}  // namespace

void ClientRowPainter::paint(QPainter& painter, const QRect& rect, const Client& client,
                             const TileState& state) const {
    // Matched by the restore at the end; an early return in between would leave the caller's
    // painter with this row's opacity, pen and font.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colours = ThemeService::baseTheme().colors;
    const QColor text = state.palette.color(QPalette::Text);
    // A row just added fades in from 0.3: a progress of 0.5 gives 0.65, and 1 gives full opacity.
    if (state.flash == TileState::Flash::added) painter.setOpacity(0.3 + 0.7 * state.progress);
    // Laid out left to right, then mirrored for right to left.
    const auto visual = [&](const QRect& logical) {
        // In a row 400 wide starting at 0, a box at 10 with a width of 50 lands at 340 under right
        // to left.
        return QStyle::visualRect(state.direction, rect, logical);
    };
    const Qt::Alignment startSide = state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment endSide = state.rightToLeft() ? Qt::AlignLeft : Qt::AlignRight;

    // The card on the page's colour.
    painter.fillRect(rect, colours.background);
    const QRectF card(rect.left(), rect.top(), rect.width(), kCardHeight);
    RowCard::paintCard(painter, card, state);

    // The avatar, or the handshake until it has come.
    const QRect avatar = visual(QRect(rect.left(), rect.top(), kCardHeight, kCardHeight));
    RowCard::paintPicture(
        painter, avatar, client.avatar.value_or(QString()), [&](QPainter& p, const QRect& box) {
            p.drawPixmap(box.topLeft(),
                         RowCard::emojiPicture(kClientRowHandshake, kClientRowEmojiPixels, box.size(), text,
                                               p.device()->devicePixelRatioF()));
        });

    // The names and the details share what is left, inset on every side.
    const int contentLeft = rect.left() + kCardHeight + kClientRowInset;
    const int contentWidth = rect.width() - kCardHeight - 2 * kClientRowInset;
    // Rounded down, and the details take the rest: a content width of 301 gives 150 for the names
    // and 151 for the details.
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
    const QStringList nameLines = RowCard::lines(name, nameFont, half, 2);
    const bool hasPhone = !client.phoneNumber.isEmpty();
    // Counts the lines really made, so a short name is centred too. Two lines of 20 and a phone
    // line of 15 make 2 × 20 + 4 + 15 = 59.
    const int namesHeight =
        int(nameLines.size()) * nameMetrics.height() + (hasPhone ? 4 + smallMetrics.height() : 0);
    int top = content.top() + (content.height() - namesHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(text);
    for (const QString& line : nameLines) {
        // The direction comes from the whole name, not from the line, so both lines of a wrapped
        // name read the same way.
        RowCard::paintLine(painter, visual(QRect(contentLeft, top, half, nameMetrics.height())), line,
                           startSide, RowCard::directionOf(name));
        top += nameMetrics.height();
    }
    if (hasPhone) {
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        // A number reads left to right in every language.
        RowCard::paintLine(
            painter, visual(QRect(contentLeft, top + 4, half, smallMetrics.height())),
            smallMetrics.elidedText(MyString::shownPhone(client.phoneNumber), Qt::ElideRight, half),
            startSide, Qt::LeftToRight);
    }

    // simplified() turns line breaks into spaces and trims the ends, so a value of blanks alone
    // becomes empty and takes no room.
    const QString email = client.email.value_or(QString()).simplified();
    const QString car = client.carType.value_or(QString()).simplified();
    QFont chipFont = smallFont;
    chipFont.setBold(true);
    const QFontMetrics chipMetrics(chipFont);
    const int chipHeight = chipMetrics.height() + 8;
    // Each gap belongs to the item below it and goes away with it. With an email line of 15 and a
    // chip of 23 the sum is 4 + 15 + 8 + 23 = 50.
    const int detailsHeight =
        (email.isEmpty() ? 0 : 4 + smallMetrics.height()) + (car.isEmpty() ? 0 : 8 + chipHeight);
    const int detailsLeft = contentLeft + half;
    const int detailsWidth = contentWidth - half;
    top = content.top() + (content.height() - detailsHeight) / 2;
    if (!email.isEmpty()) {
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        RowCard::paintLine(painter, visual(QRect(detailsLeft, top + 4, detailsWidth, smallMetrics.height())),
                           smallMetrics.elidedText(email, Qt::ElideRight, detailsWidth), endSide,
                           RowCard::directionOf(email));
        // The same 4 plus line height as counted in detailsHeight; if one changes, the other must
        // too.
        top += 4 + smallMetrics.height();
    }
    if (!car.isEmpty()) {
        const QString shown = chipMetrics.elidedText(car, Qt::ElideRight, detailsWidth - 16);
        // The 16 is 8 of padding on each side, and the text was shortened to leave room for it.
        // The cap holds the chip inside the column when even the shortened text is too wide.
        const int chipWidth = std::min(detailsWidth, chipMetrics.horizontalAdvance(shown) + 16);
        // Set against the far end of the column: with 150 of width and a text of 60, the chip is
        // 76 wide and starts at 74. The result is already mirrored, so the text below uses it as
        // it is.
        const QRect chip =
            visual(QRect(detailsLeft + detailsWidth - chipWidth, top + 8, chipWidth, chipHeight));
        QColor tint = colours.primary;
        tint.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(chip), kClientRowChipRadius, kClientRowChipRadius);
        painter.setFont(chipFont);
        painter.setPen(colours.primary);
        RowCard::paintLine(painter, chip, shown, Qt::AlignHCenter, RowCard::directionOf(car));
    }

    // Back to full opacity, so the outline does not fade with an added row; it is painted last to
    // lie over the card's contents.
    painter.setOpacity(1);
    RowCard::paintOutline(painter, card, state);
    painter.restore();
}

QString ClientRowPainter::displayText(const Client& client) {
    return client.displayName().simplified();
}

QString ClientRowPainter::toolTipText(const Client& client) {
    // The name line is there even when empty, while the phone, email and car lines are left out
    // when they have no text.
    QStringList lines{displayText(client)};
    for (const QString& line :
         {MyString::shownPhone(client.phoneNumber), client.email.value_or(QString()).simplified(),
          client.carType.value_or(QString()).simplified()})
        if (!line.isEmpty()) lines << line;
    return lines.join(u'\n');
}

// Must cover each client field that paint draws: if one is missing here, two clients that differ
// only in it count as the same.
bool ClientRowPainter::samePainting(const Client& a, const Client& b) {
    // Field by field, without making the texts: this runs for every row on every change.
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName &&
           a.phoneNumber == b.phoneNumber && a.avatar == b.avatar && a.email == b.email &&
           a.carType == b.carType;
}
