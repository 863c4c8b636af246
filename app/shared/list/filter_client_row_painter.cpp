/*
 * Paints a client as a compact row: background and card first, then the picture, the name and the
 * phone number beside it, and the outline last. Positions are worked out left to right from the
 * row's rect and mirrored just before drawing, while each text keeps its own reading direction.
 * paint() stores nothing between calls: what it draws comes from the client, the TileState and the
 * theme, and samePainting() compares the client's share of that.
 */
#include "shared/list/filter_client_row_painter.h"

#include <QFontMetrics>
#include <QStyle>

#include "extensions/my_string.h"
#include "shared/list/row_card.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kFilterRowSmallPixels = 12;
constexpr int kFilterRowEmojiPixels = 30;
constexpr int kFilterRowLineGap = 2;
const QString kFilterRowHandshake = QStringLiteral("🤝");

}  // namespace

void FilterClientRowPainter::paint(QPainter& painter, const QRect& rect, const Client& client,
                                   const TileState& state) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colours = ThemeService::baseTheme().colors;
    // A newly added row fades in: opacity 0.3 at progress 0, 0.65 at 0.5 and 1 at 1. It is set
    // before the first fill, so background, card and texts fade together.
    if (state.flash == TileState::Flash::added) painter.setOpacity(0.3 + 0.7 * state.progress);
    const auto visual = [&](const QRect& logical) {
        return QStyle::visualRect(state.direction, rect, logical);
    };
    const Qt::Alignment startSide = state.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;

    painter.fillRect(rect, colours.background);
    const QRect cardRect(rect.left() + kSideMargin, rect.top(), rect.width() - 2 * kSideMargin, kCardHeight);
    RowCard::paintCard(painter, QRectF(cardRect), state);

    const QRect avatar =
        visual(QRect(cardRect.left() + kAvatarGap, cardRect.top(), kCardHeight, kCardHeight));
    const QColor text = state.palette.color(QPalette::Text);
    RowCard::paintPicture(
        painter, avatar, client.avatar.value_or(QString()), [&](QPainter& p, const QRect& box) {
            p.drawPixmap(box.topLeft(),
                         RowCard::emojiPicture(kFilterRowHandshake, kFilterRowEmojiPixels, box.size(), text,
                                               p.device()->devicePixelRatioF()));
        });

    // The texts beside the avatar, centred in the card's height.
    const int textLeft = cardRect.left() + kAvatarGap + kCardHeight + kTextInset;
    // right() is left + width - 1, hence the + 1. In a row 300 wide starting at 0 the card ends at
    // 296 and textLeft is 4 + 16 + 40 + 12 = 72, which leaves 296 - 12 - 72 = 212. A very narrow
    // row gives 0 instead of a negative width.
    const int textWidth = std::max(0, cardRect.right() + 1 - kTextInset - textLeft);
    QFont nameFont = ThemeService::baseTheme().textStyle(TextStyleRole::titleSmall).font;
    nameFont.setWeight(QFont::Bold);
    QFont smallFont = state.font;
    smallFont.setPixelSize(kFilterRowSmallPixels);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics smallMetrics(smallFont);
    const bool hasPhone = !client.phoneNumber.isEmpty();
    const int phoneHeight = hasPhone ? kFilterRowLineGap + smallMetrics.height() : 0;
    // Two lines of the name when the card has room for them.
    const int nameLines = kCardHeight - phoneHeight >= 2 * nameMetrics.height() ? 2 : 1;
    const QString name = client.displayName().simplified();
    const QStringList lines = RowCard::lines(name, nameFont, textWidth, nameLines);
    int top = cardRect.top() + (kCardHeight - int(lines.size()) * nameMetrics.height() - phoneHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(state.selected ? colours.primary : text);
    for (const QString& line : lines) {
        RowCard::paintLine(painter, visual(QRect(textLeft, top, textWidth, nameMetrics.height())), line,
                           startSide, RowCard::directionOf(name));
        top += nameMetrics.height();
    }
    if (hasPhone) {
        painter.setFont(smallFont);
        painter.setPen(colours.hint);
        // A number reads left to right in every language.
        RowCard::paintLine(
            painter, visual(QRect(textLeft, top + kFilterRowLineGap, textWidth, smallMetrics.height())),
            smallMetrics.elidedText(MyString::shownPhone(client.phoneNumber), Qt::ElideRight, textWidth),
            startSide, Qt::LeftToRight);
    }

    // The outline is drawn at full strength even while the row is still fading in.
    painter.setOpacity(1);
    RowCard::paintOutline(painter, QRectF(cardRect), state);
    painter.restore();
}

// A client field that paint() newly draws has to be compared here too, or a change to it would
// pass as no change.
bool FilterClientRowPainter::samePainting(const Client& a, const Client& b) {
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName &&
           a.phoneNumber == b.phoneNumber && a.avatar == b.avatar;
}
